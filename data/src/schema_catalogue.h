// The persistent data of a data set as plain data: the eight databases, their
// tables with fields and indexes, the table objects of the data module with
// their default current index, the settings keys, and the rows a new data set
// starts with. Applying it through the table engine is done elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data {

using engine::FieldType;
using engine::IndexOptions;

enum class FileMode { Standard, LargeFile };

// Filter options of a table (whole-value compares for every stored table).
enum FilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::ftUnknown;
  int size = 0;  // characters for ftString, 0 otherwise
  bool required = false;
};

struct IndexDef {
  std::string name;
  std::string fields;  // "," or ";" separated, as the engine accepts them
  IndexOptions options = 0;
  std::string descFields;
  std::string caseInsFields;
};

struct TableDef {
  std::string name;
  std::string database;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;  // without the "@" row-identity index
  // Name of the hidden row-identity field whose "@" index existing data files
  // carry ("id1462212361"); empty lets the engine choose one.
  std::string rowIdField;
  bool autoIndexes = false;
  uint8_t filterOptions = foNoPartialCompare;
};

struct DatabaseDef {
  std::string name;      // "EDLookups"
  std::string fileName;  // "Lookups.sdb"
  FileMode mode = FileMode::Standard;
  std::vector<std::string> tables;
};

// A table object of the data module: usually named as its table, a few are
// named otherwise or are second handles on a table.
struct TableObject {
  std::string object;
  std::string table;
  std::string defaultIndex;  // empty: physical order
  bool autoIndexes = false;
};

enum class SettingField { Data, DateData, BoolData, IntData };

struct SettingKey {
  std::string key;
  SettingField field;
};

// Databases in the order they are bound (and their files created).
const std::vector<DatabaseDef>& Databases();
// Names of the databases in the order their tables are created.
const std::vector<std::string>& TableCreationOrder();
const std::vector<TableDef>& Tables();
const std::vector<TableObject>& TableObjects();
const std::vector<SettingKey>& SettingKeys();

// Look-ups by name, without regard to case; nullptr when unknown.
const TableDef* FindTable(const std::string& name);
const DatabaseDef* FindDatabase(const std::string& name);
const FieldDef* FindField(const TableDef& table, const std::string& name);
const SettingKey* FindSettingKey(const std::string& key);

// Field names of an index's field list, trimmed, empty entries dropped.
using engine::SplitFieldList;

// Financial-year label ("2024/2025", or "2024/2024" when years start in
// January) of the year containing date, for a start month 1..12.
std::string FinYearLabel(TDateTime date, int startMonth);

using FieldValue = std::variant<std::string, int32_t, bool, Money, TDateTime>;
// Writes the value into the field of the record being edited.
void SetFieldValue(engine::TTblField& f, const FieldValue& v);

struct InitialRow {
  std::string table;
  std::vector<std::pair<std::string, FieldValue>> values;  // fields not named stay empty
};

// The rows of a new data set, in the order they are written. The financial
// year rows belong to the year containing today.
std::vector<InitialRow> InitialRows(TDateTime today, int finStartMonth);

}  // namespace lark::data
