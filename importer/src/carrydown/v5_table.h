// Reading one table of the previous major version: a Paradox table (".DB"
// with its ".MB" memo file) through pxlib. Texts come as the tables hold them,
// Windows-1252 bytes; numbers, dates, times, time stamps and memos as typed
// values; a blank field (all its bytes zero) as null.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/src/datetime.h"

namespace lark::importer {

// A field's value: null, text (also memos), integer, float (numbers and
// currency as the old table stores them), boolean, or date-time (dates as a
// whole day, times of day as the fraction of day 0).
struct V5Value {
  enum class Kind { Null, Text, Integer, Float, Boolean, DateTime };
  Kind kind = Kind::Null;
  std::string text;
  int64_t integer = 0;
  double number = 0;
  bool flag = false;
  TDateTime when = 0;
  bool IsNull() const { return kind == Kind::Null; }
};

struct V5Field {
  std::string name;
  int type = 0;  // pxlib field type
  int size = 0;
};

// The file of `table` (say "Accounts53.db") in dir, found without regard to
// the case of its name; nothing when there is none.
std::optional<std::string> FindV5File(const std::string& dir, const std::string& table);

class V5Table {
 public:
  // Opens the table `table` in folder dir, with its memo file when there is
  // one. The version-5 password is handed to the reader for encrypted
  // tables. Throws std::runtime_error naming the file for a missing or
  // damaged table: shorter than its header says, a block outside the file
  // or twice in the chain, records that do not fit their block or do not
  // add up to the header's count. Nothing is ever read past the file.
  V5Table(const std::string& dir, const std::string& table, const std::string& password);
  ~V5Table();
  V5Table(const V5Table&) = delete;
  V5Table& operator=(const V5Table&) = delete;

  const std::string& Path() const { return path_; }
  const std::vector<V5Field>& Fields() const { return fields_; }
  int FieldIndex(const std::string& name) const;  // without regard to case; -1 when absent
  int RecordCount() const { return count_; }
  // The values of record n (0-based), one per field. Throws
  // std::runtime_error naming the file and the record when it cannot be read
  // (a memo outside its memo file).
  std::vector<V5Value> Record(int n);

 private:
  void WalkBlocks();
  struct Doc;
  std::unique_ptr<Doc> doc_;
  std::string path_;
  std::vector<V5Field> fields_;
  int count_ = 0;
};

}  // namespace lark::importer
