#include "engine/src/filter/key_compare.h"

#include "engine/src/locale/collation.h"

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

namespace {

template <class T>
int Cmp(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareFields(const RecordSource& src, int field, RecNo a, RecNo b, bool ci) {
  const bool na = src.IsNull(a, field), nb = src.IsNull(b, field);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  switch (KindOf(src.GetFieldType(field))) {
    case ValueKind::Text: {
      // The view of `a` may not survive the second GetText call.
      const std::string ta(src.GetText(a, field));
      return CollateCompare(ta, src.GetText(b, field), ci);
    }
    case ValueKind::Integer: return Cmp(src.GetInteger(a, field), src.GetInteger(b, field));
    case ValueKind::Real: return Cmp(src.GetFloat(a, field), src.GetFloat(b, field));
    case ValueKind::Boolean: return Cmp(src.GetBoolean(a, field), src.GetBoolean(b, field));
    case ValueKind::None: return 0;
  }
  return 0;
}

int CompareFieldToValue(const RecordSource& src, int field, RecNo rec, const FieldValue& v, bool ci) {
  const bool na = src.IsNull(rec, field);
  if (na || v.isNull) return na == v.isNull ? 0 : (na ? -1 : 1);
  switch (KindOf(src.GetFieldType(field))) {
    case ValueKind::Text: return CollateCompare(src.GetText(rec, field), v.text, ci);
    case ValueKind::Integer: return Cmp(src.GetInteger(rec, field), v.integer);
    case ValueKind::Real: return Cmp(src.GetFloat(rec, field), v.real);
    case ValueKind::Boolean: return Cmp(src.GetBoolean(rec, field), v.boolean);
    case ValueKind::None: return 0;
  }
  return 0;
}

int CompareKeys(const RecordSource& src, const IndexInfo& index, RecNo a, RecNo b) {
  for (const auto& kf : index.fields) {
    int r = CompareFields(src, kf.field, a, b, kf.caseInsensitive);
    if (r) return kf.descending ? -r : r;
  }
  return 0;
}

}  // namespace lark::engine
