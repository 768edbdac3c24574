// Field data types and index options of the table engine, numbered as the
// table files store them.
#pragma once

#include <cstdint>

namespace lark::engine {

enum class FieldType : uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftWideString = 24,
  ftLargeint = 25,
};

// Index option bits as stored in the index file.
enum IndexOption : uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
  ixExpression = 16,
  ixNonMaintained = 32,
};
using IndexOptions = uint8_t;

inline bool IsTextType(FieldType t) { return t == FieldType::ftString || t == FieldType::ftWideString; }
inline bool IsBlobType(FieldType t) {
  return t == FieldType::ftMemo || t == FieldType::ftFmtMemo || t == FieldType::ftBlob ||
         t == FieldType::ftGraphic;
}

}  // namespace lark::engine
