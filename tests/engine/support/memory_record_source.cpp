/*
 * Keeps an in-memory table behind the RecordSource interface: fields, one row of FieldValue per
 * record, and indexes whose orders are record numbers sorted with CompareKeys. AddField widens
 * every existing row, and AddRecord pads or cuts a row to the field count. Stored values pass
 * through Normalize first, so null, empty text and zero dates all read back as the same default
 * value. An index order is sorted when the index is added and again only by RebuildIndexes, so
 * records added or values set after AddIndex leave its order stale until that call.
 */
#include "tests/engine/support/memory_record_source.h"

#include <algorithm>
#include <numeric>

#include "common/src/datetime.h"
#include "common/src/text_case.h"

namespace lark::engine {

int MemoryRecordSource::AddField(std::string name, FieldType type, int size) {
  fields_.push_back(Field{std::move(name), type, size});
  // Existing rows gain the value Null() gives, so every row stays as wide as fields_ and field
  // numbers line up across records.
  for (auto& r : records_) r.emplace_back();
  return static_cast<int>(fields_.size()) - 1;
}

int MemoryRecordSource::FindField(std::string_view name) const {
  // The first field whose name NamesMatch accepts wins; -1 when none does.
  for (size_t i = 0; i < fields_.size(); ++i)
    if (NamesMatch(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

void MemoryRecordSource::Normalize(int field, FieldValue& v) const {
  if (v.isNull) {
    v = FieldValue{};
    return;
  }
  const FieldType t = fields_[field].type;
  // Empty text and a zero date are stored as the default value, and so is a date-time below
  // kMSecsPerDay (say 5000.0); every such value then reads back as null.
  if (KindOf(t) == ValueKind::Text && v.text.empty()) v = FieldValue{};
  if ((t == FieldType::ftDate && v.integer == 0) || (t == FieldType::ftDateTime && v.real < static_cast<double>(kMSecsPerDay)))
    v = FieldValue{};
}

RecNo MemoryRecordSource::AddRecord(std::vector<FieldValue> values) {
  // Short rows are padded with default values, and values past the last field are dropped, before
  // each one is normalized.
  values.resize(fields_.size());
  for (size_t i = 0; i < values.size(); ++i) Normalize(static_cast<int>(i), values[i]);
  records_.push_back(std::move(values));
  return static_cast<RecNo>(records_.size() - 1);
}

void MemoryRecordSource::SetValue(RecNo rec, int field, FieldValue value) {
  Normalize(field, value);
  // The value is replaced in place and no index is resorted; call RebuildIndexes if its key field
  // is indexed.
  records_[rec][field] = std::move(value);
}

void MemoryRecordSource::SortIndex(Index& ix) const {
  ix.order.resize(records_.size());
  // Starts from 0..n-1 so that std::stable_sort leaves records with equal keys in record order:
  // records 1 and 3 with equal keys sort as 1, 3.
  std::iota(ix.order.begin(), ix.order.end(), RecNo{0});
  std::stable_sort(ix.order.begin(), ix.order.end(),
                   [&](RecNo a, RecNo b) { return CompareKeys(*this, ix.info, a, b) < 0; });
}

int MemoryRecordSource::AddIndex(IndexInfo index) {
  indexes_.push_back(Index{std::move(index), {}});
  SortIndex(indexes_.back());
  return static_cast<int>(indexes_.size()) - 1;
}

void MemoryRecordSource::RebuildIndexes() {
  for (auto& ix : indexes_) SortIndex(ix);
}

FieldValue MemoryRecordSource::Text(std::string s) {
  FieldValue v;
  // Empty text is marked null at once, which matches what Normalize would make of it.
  v.isNull = s.empty();
  v.text = std::move(s);
  return v;
}

FieldValue MemoryRecordSource::Int(int64_t x) {
  FieldValue v;
  v.isNull = false;
  v.integer = x;
  return v;
}

FieldValue MemoryRecordSource::Real(double x) {
  FieldValue v;
  v.isNull = false;
  v.real = x;
  return v;
}

FieldValue MemoryRecordSource::Bool(bool x) {
  FieldValue v;
  v.isNull = false;
  v.boolean = x;
  return v;
}

}  // namespace lark::engine
