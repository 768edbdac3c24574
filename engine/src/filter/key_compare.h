// Index key comparison: field by field, null before every value, text by the
// locale collation (case-insensitive per key field), numbers, booleans and
// dates by value, descending fields reversed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/src/filter/record_source.h"

namespace lark::engine {

// One field's value outside a stored record (e.g. a record being posted).
// `text` holds text fields, `integer` the integer types, ftDate day numbers
// and ftTime milliseconds, `real` ftFloat/ftCurrency/ftBCD and ftDateTime
// milliseconds, `boolean` ftBoolean.
struct FieldValue {
  bool isNull = true;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  bool boolean = false;
};

enum class ValueKind { Text, Integer, Real, Boolean, None };
// Which member of FieldValue a field type uses; None for BLOB and byte fields.
ValueKind KindOf(FieldType t);

// Whether a field of this type may be an index field.
bool IsIndexableType(FieldType t);
// Message for an index on a field of another type.
extern const char* const kUnsupportedIndexFieldType;

// Compares one field of two stored records (null first; no descending).
int CompareFields(const RecordSource& src, int field, RecNo a, RecNo b, bool caseInsensitive);
// Compares a stored field with a value of the field's kind (null first).
int CompareFieldToValue(const RecordSource& src, int field, RecNo rec, const FieldValue& v, bool caseInsensitive);

// Full index key order of two stored records. Returns <0, 0, >0.
int CompareKeys(const RecordSource& src, const IndexInfo& index, RecNo a, RecNo b);

}  // namespace lark::engine
