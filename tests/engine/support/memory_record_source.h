// A record source held wholly in memory: the fixed table behind the filter
// fuzz entry point and the fixture of the filter tests.
#pragma once

#include <string>
#include <vector>

#include "engine/src/filter/key_compare.h"
#include "engine/src/filter/record_source.h"

namespace lark::engine {

class MemoryRecordSource : public RecordSource {
 public:
  struct Field {
    std::string name;
    FieldType type;
    int size;
  };

  int AddField(std::string name, FieldType type, int size = 0);
  // Values in field order; an empty text or a zero date counts as null, as the
  // engine stores them. Index orders must be rebuilt after adding records.
  RecNo AddRecord(std::vector<FieldValue> values);
  void SetValue(RecNo rec, int field, FieldValue value);
  // Adds an index and sorts its order (ties by record position).
  int AddIndex(IndexInfo index);
  void RebuildIndexes();

  RecNo RecordCount() const override { return static_cast<RecNo>(records_.size()); }
  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  int FindField(std::string_view name) const override;
  std::string FieldName(int field) const override { return fields_[field].name; }
  FieldType GetFieldType(int field) const override { return fields_[field].type; }
  int FieldSize(int field) const override { return fields_[field].size; }
  bool IsNull(RecNo rec, int field) const override { return records_[rec][field].isNull; }
  std::string_view GetText(RecNo rec, int field) const override { return records_[rec][field].text; }
  int64_t GetInteger(RecNo rec, int field) const override { return records_[rec][field].integer; }
  double GetFloat(RecNo rec, int field) const override { return records_[rec][field].real; }
  bool GetBoolean(RecNo rec, int field) const override { return records_[rec][field].boolean; }
  int IndexCount() const override { return static_cast<int>(indexes_.size()); }
  const IndexInfo& GetIndex(int index) const override { return indexes_[index].info; }
  RecNo IndexEntry(int index, RecNo pos) const override { return indexes_[index].order[pos]; }

  const std::vector<RecNo>& IndexOrder(int index) const { return indexes_[index].order; }

  // Value helpers for building records.
  static FieldValue Null() { return FieldValue{}; }
  static FieldValue Text(std::string s);
  static FieldValue Int(int64_t v);
  static FieldValue Real(double v);
  static FieldValue Bool(bool v);

 private:
  struct Index {
    IndexInfo info;
    std::vector<RecNo> order;
  };
  void Normalize(int field, FieldValue& v) const;
  void SortIndex(Index& ix) const;

  std::vector<Field> fields_;
  std::vector<std::vector<FieldValue>> records_;
  std::vector<Index> indexes_;
};

}  // namespace lark::engine
