/*
 * Maps field types to the FieldValue member that holds their values and decides which types may be
 * index keys. CompareKeyField switches on KindOf, so for a None kind two non-null values compare
 * equal.
 */
#include "engine/src/filter/key_compare.h"

namespace lark::engine {

const char* const kUnsupportedIndexFieldType =
    "Error in TTblDataManager.InternalAddIndex - unsupported field type!";

ValueKind KindOf(FieldType t) {
  switch (t) {
    case FieldType::ftString:
    case FieldType::ftWideString:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      return ValueKind::Text;
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    // Dates and times compare as integers (day numbers, milliseconds), while ftDateTime falls
    // under Real below.
    case FieldType::ftDate:
    case FieldType::ftTime:
      return ValueKind::Integer;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDateTime:
      return ValueKind::Real;
    case FieldType::ftBoolean:
      return ValueKind::Boolean;
    default:
      return ValueKind::None;
  }
}

// Memo types and every unlisted type are refused here, even though KindOf gives memos a Text kind.
bool IsIndexableType(FieldType t) {
  switch (t) {
    case FieldType::ftString:
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftBoolean:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftWideString:
    case FieldType::ftLargeint:
      return true;
    default:
      return false;
  }
}

}  // namespace lark::engine
