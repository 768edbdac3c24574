// Index key order: field by field, null before every value, text by the
// locale collation (case-insensitive per key field), numbers, booleans and
// dates by value, descending fields reversed. The one rule for stored orders,
// searches and filters alike: it reads its two keys through "key sides" (a
// record of a record source, a value being searched for, or a record image in
// the table layer), so that each caller keeps its own fast access.
#pragma once

#include <cmath>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/src/filter/record_source.h"
#include "engine/src/locale/collation.h"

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

// A key side gives, for a field number (-1: the row identifier, an integer):
//   FieldType Type(int f); bool IsNull(int f);
//   std::string_view Text(int f)  - valid until this side's next Text call;
//   int64_t Integer(int f); double Real(int f); bool Boolean(int f).
// The field's kind is taken from the first side.
template <class A, class B>
int CompareKeyField(const A& a, const B& b, int field, bool caseInsensitive) {
  const bool na = a.IsNull(field), nb = b.IsNull(field);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (KindOf(a.Type(field))) {
    case ValueKind::Text: {
      // The same bytes are equal under every collation: ties, common in
      // orders of few distinct values, skip it.
      const std::string_view x = a.Text(field), y = b.Text(field);
      return x == y ? 0 : CollateCompare(x, y, caseInsensitive);
    }
    case ValueKind::Integer: return order(a.Integer(field), b.Integer(field));
    case ValueKind::Real: {
      // Not-a-number compares with nothing; it sorts first, so that every
      // order stays total and bisection over it stays sound.
      const double x = a.Real(field), y = b.Real(field);
      if (std::isnan(x) || std::isnan(y)) return int(std::isnan(y)) - int(std::isnan(x));
      return order(x, y);
    }
    case ValueKind::Boolean: return order(a.Boolean(field), b.Boolean(field));
    case ValueKind::None: return 0;
  }
  return 0;
}

// Full key order of an index. Returns <0, 0, >0.
template <class A, class B>
int CompareKeySides(const IndexInfo& index, const A& a, const B& b) {
  for (const auto& kf : index.fields) {
    const int c = CompareKeyField(a, b, kf.field, kf.caseInsensitive);
    if (c) return kf.descending ? -c : c;
  }
  return 0;
}

// A record of a record source as a key side.
class StoredKey {
 public:
  StoredKey(const RecordSource& src, RecNo rec) : src_(src), rec_(rec) {}
  FieldType Type(int f) const { return src_.GetFieldType(f); }
  bool IsNull(int f) const { return src_.IsNull(rec_, f); }
  // Held here: the source's view may not survive its next GetText call.
  std::string_view Text(int f) const { return held_.assign(src_.GetText(rec_, f)); }
  int64_t Integer(int f) const { return src_.GetInteger(rec_, f); }
  double Real(int f) const { return src_.GetFloat(rec_, f); }
  bool Boolean(int f) const { return src_.GetBoolean(rec_, f); }

 private:
  const RecordSource& src_;
  RecNo rec_;
  mutable std::string held_;
};

// A value as a key side; it has no type of its own, so it goes second.
class ValueKey {
 public:
  explicit ValueKey(const FieldValue& v) : v_(v) {}
  bool IsNull(int) const { return v_.isNull; }
  std::string_view Text(int) const { return v_.text; }
  int64_t Integer(int) const { return v_.integer; }
  double Real(int) const { return v_.real; }
  bool Boolean(int) const { return v_.boolean; }

 private:
  const FieldValue& v_;
};

// Compares one field of two stored records (null first; no descending).
inline int CompareFields(const RecordSource& src, int field, RecNo a, RecNo b, bool caseInsensitive) {
  return CompareKeyField(StoredKey(src, a), StoredKey(src, b), field, caseInsensitive);
}
// Compares a stored field with a value of the field's kind (null first).
inline int CompareFieldToValue(const RecordSource& src, int field, RecNo rec, const FieldValue& v,
                               bool caseInsensitive) {
  return CompareKeyField(StoredKey(src, rec), ValueKey(v), field, caseInsensitive);
}
// Full index key order of two stored records. Returns <0, 0, >0.
inline int CompareKeys(const RecordSource& src, const IndexInfo& index, RecNo a, RecNo b) {
  return CompareKeySides(index, StoredKey(src, a), StoredKey(src, b));
}

}  // namespace lark::engine
