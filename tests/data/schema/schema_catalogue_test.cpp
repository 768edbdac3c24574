/*
 * Checks the schema catalogue against its own rules. There are eight databases in distinct files
 * that between them list each table once. Fields and indexes have no duplicates, and every index
 * names real non-blob fields. Table objects point at existing default indexes, setting keys fit
 * TSystem's Key field, financial-year labels follow the start month, and the initial rows for a
 * new data set match their fields. Names are compared through LowerAscii wherever the catalogue
 * treats them as case-insensitive, so duplicates that differ only in letter case are caught.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/src/schema_catalogue.h"
#include "common/src/text_case.h"

namespace schema_schema_catalogue_test {

using namespace lark;
using namespace lark::data;

namespace {

// Table names are gathered lowercased into a multiset, so a table listed twice, even in a
// different case, shows up in the counts below.
TEST(SchemaCatalogue, EightDatabasesHoldEveryTableOnce) {
  ASSERT_EQ(Databases().size(), 8u);
  std::multiset<std::string> listed;
  std::set<std::string> files;
  for (const DatabaseDef& d : Databases()) {
    files.insert(d.fileName);
    for (const std::string& t : d.tables) {
      listed.insert(LowerAscii(t));
      const TableDef* def = FindTable(t);
      ASSERT_NE(def, nullptr) << t;
      EXPECT_EQ(def->database, d.name) << t;
    }
  }
  EXPECT_EQ(files.size(), 8u);
  // An equal total together with a count of one for each catalogued table means each table is
  // listed by exactly one database, and no database lists an unknown name.
  EXPECT_EQ(listed.size(), Tables().size());
  for (const TableDef& t : Tables()) EXPECT_EQ(listed.count(LowerAscii(t.name)), 1u) << t.name;
  EXPECT_EQ(Databases().front().fileName, "Lookups.sdb");
  EXPECT_EQ(FindDatabase("edcostcodes")->mode, FileMode::LargeFile);
  EXPECT_EQ(FindDatabase("EDSettings")->mode, FileMode::Standard);
  // TableCreationOrder must name every database exactly once, in any order.
  std::vector<std::string> order = TableCreationOrder(), names;
  for (const DatabaseDef& d : Databases()) names.push_back(d.name);
  EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), names.begin(), names.end()));
}

TEST(SchemaCatalogue, FieldsAndIndexesAreConsistent) {
  for (const TableDef& t : Tables()) {
    SCOPED_TRACE(t.name);
    std::set<std::string> fields, indexes;
    for (const FieldDef& f : t.fields) {
      EXPECT_TRUE(fields.insert(LowerAscii(f.name)).second) << "duplicate field " << f.name;
      // Only string fields carry a size, from 1 to 255; every other type must have size 0.
      if (f.type == FieldType::ftString) {
        EXPECT_GE(f.size, 1);
        EXPECT_LE(f.size, 255);
      } else {
        EXPECT_EQ(f.size, 0) << f.name;
      }
    }
    for (const IndexDef& ix : t.indexes) {
      EXPECT_TRUE(indexes.insert(LowerAscii(ix.name)).second) << "duplicate index " << ix.name;
      EXPECT_NE(ix.name.front(), '@');
      // Every part of an index's field list must name a field of the same table that is not a
      // blob, and an empty list is refused.
      const auto parts = SplitFieldList(ix.fields);
      EXPECT_FALSE(parts.empty()) << ix.name;
      for (const std::string& p : parts) {
        const FieldDef* f = FindField(t, p);
        ASSERT_NE(f, nullptr) << ix.name << " names " << p;
        EXPECT_FALSE(engine::IsBlobType(f->type)) << ix.name;
      }
    }
    // A row-id field, when present, must begin with "id"; rfind from position 0 checks only that
    // prefix.
    EXPECT_TRUE(t.rowIdField.empty() || t.rowIdField.rfind("id", 0) == 0);
    EXPECT_EQ(t.filterOptions, foNoPartialCompare);
  }
  std::set<std::string> withRowId;
  for (const TableDef& t : Tables())
    if (!t.rowIdField.empty()) withRowId.insert(t.name);
  EXPECT_EQ(withRowId, (std::set<std::string>{"TAutoCred", "TAutoDebt", "TAutoTran", "CostCodeGroup",
                                               "TArchTransact", "TArchAccounts"}));
  // Trailing separators, surrounding spaces and empty entries are dropped, either separator is
  // accepted, and each name keeps its letter case.
  EXPECT_EQ(SplitFieldList("AcCode;poststamp;actot;"), (std::vector<std::string>{"AcCode", "poststamp", "actot"}));
  EXPECT_EQ(SplitFieldList(" PostStamp, AcCode,,AcTot "), (std::vector<std::string>{"PostStamp", "AcCode", "AcTot"}));
}

// Table object names must be unique ignoring case and must point to a catalogued table. A
// non-empty default index must be one of that table's indexes, matched with exact case.
TEST(SchemaCatalogue, TableObjectsAndDefaultIndexes) {
  std::set<std::string> objects;
  for (const TableObject& o : TableObjects()) {
    SCOPED_TRACE(o.object);
    EXPECT_TRUE(objects.insert(LowerAscii(o.object)).second);
    const TableDef* t = FindTable(o.table);
    ASSERT_NE(t, nullptr);
    if (!o.defaultIndex.empty()) {
      const bool found = std::any_of(t->indexes.begin(), t->indexes.end(),
                                     [&](const IndexDef& ix) { return ix.name == o.defaultIndex; });
      EXPECT_TRUE(found) << o.defaultIndex;
    }
  }
  // The set holds lowercased names, so these objects are checked in lower case whatever case the
  // catalogue uses.
  EXPECT_TRUE(objects.count("tcostcode") && objects.count("tcostcodegroup") && objects.count("tcostcodelist3") &&
              objects.count("tfinyearforidxcreation"));
}

// Keys are unique ignoring case and no longer than the TSystem Key field. FindSettingKey finds
// "lastarch" and "PendDays" without regard to case and returns null for an unknown key.
TEST(SchemaCatalogue, SettingKeysAreFoundWithoutRegardToCase) {
  std::set<std::string> keys;
  for (const SettingKey& k : SettingKeys()) {
    EXPECT_TRUE(keys.insert(LowerAscii(k.key)).second) << k.key;
    EXPECT_LE(k.key.size(), FindField(*FindTable("TSystem"), "Key")->size);
  }
  ASSERT_NE(FindSettingKey("PendDays"), nullptr);
  EXPECT_EQ(FindSettingKey("PendDays")->field, SettingField::IntData);
  EXPECT_EQ(FindSettingKey("lastarch")->field, SettingField::DateData);
  EXPECT_EQ(FindSettingKey("nosuchkey"), nullptr);
}

// A date before the start month belongs to the year that began in the previous calendar year. So,
// with an April start, 31 March 2024 gives "2023/2024" and 1 April gives "2024/2025"; with a
// January start, both halves of the label are the same year.
TEST(FinYear, LabelFollowsTheStartMonth) {
  const struct { int y, m, d, start; const char* label; } cases[] = {
      {2024, 3, 31, 4, "2023/2024"}, {2024, 4, 1, 4, "2024/2025"}, {2024, 12, 31, 1, "2024/2024"},
      {2024, 1, 1, 1, "2024/2024"},  {2024, 1, 15, 2, "2023/2024"}, {2024, 12, 1, 12, "2024/2025"},
      {2024, 11, 30, 12, "2023/2024"},
  };
  // EncodeDate's result is dereferenced, so it is optional; every date in the table is a valid
  // one.
  for (const auto& c : cases) EXPECT_EQ(FinYearLabel(*EncodeDate(c.y, c.m, c.d), c.start), c.label);
}

// For 13 December 2026 with start month 4, each initial value must fit its field. The variant
// index picks the type: 0 is a string within the field size, 1 an integer, 2 a boolean, 3
// currency, and anything else a date or date-time.
TEST(InitialRows, MatchTheirTables) {
  const auto rows = InitialRows(*EncodeDate(2026, 12, 13), 4);
  std::map<std::string, int> counts;
  for (const InitialRow& r : rows) {
    ++counts[r.table];
    const TableDef* t = FindTable(r.table);
    ASSERT_NE(t, nullptr) << r.table;
    for (const auto& [name, value] : r.values) {
      SCOPED_TRACE(r.table + "." + name);
      const FieldDef* f = FindField(*t, name);
      ASSERT_NE(f, nullptr);
      switch (value.index()) {
        case 0:
          EXPECT_EQ(f->type, FieldType::ftString);
          EXPECT_LE(static_cast<int>(std::get<std::string>(value).size()), f->size);
          break;
        case 1: EXPECT_EQ(f->type, FieldType::ftInteger); break;
        case 2: EXPECT_EQ(f->type, FieldType::ftBoolean); break;
        case 3: EXPECT_EQ(f->type, FieldType::ftCurrency); break;
        default: EXPECT_TRUE(f->type == FieldType::ftDate || f->type == FieldType::ftDateTime);
      }
    }
  }
  // The number of rows per table is fixed; TSystem comes first, and the last row's first value is
  // "#Z".
  EXPECT_EQ(counts, (std::map<std::string, int>{{"TSystem", 1}, {"TAcc_Type", 10}, {"TCurrency", 4},
                                                 {"Ttrantype", 14}, {"TFinYear", 1}, {"TCostCode3", 3},
                                                 {"CostCodeGroup", 2}, {"TAccounts", 1}, {"TFastDetails", 26}}));
  EXPECT_EQ(rows.front().table, "TSystem");
  const auto& fy = *std::find_if(rows.begin(), rows.end(), [](const InitialRow& r) { return r.table == "TFinYear"; });
  // 13 December 2026 is after an April start, so the year is "2026/2027", and the cost code rows
  // carry it as the prefix of "2026/2027-Car".
  EXPECT_EQ(std::get<std::string>(fy.values[0].second), "2026/2027");
  const auto& car = *std::find_if(rows.begin(), rows.end(), [](const InitialRow& r) { return r.table == "TCostCode3"; });
  std::map<std::string, FieldValue> v(car.values.begin(), car.values.end());
  EXPECT_EQ(std::get<std::string>(v["FinYearCC"]), "2026/2027-Car");
  EXPECT_EQ(std::get<std::string>(v["FullCostCode"]), "-None--Car");
  // The Car target is 720 whole units, built with FromUnits rather than from a raw count.
  EXPECT_EQ(std::get<Money>(v["YearTarget"]), Money::FromUnits(720));
  EXPECT_EQ(std::get<std::string>(rows.back().values[0].second), "#Z");
}

}  // namespace

}  // namespace schema_schema_catalogue_test
