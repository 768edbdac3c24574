// Every Paradox field type the old tables use, through a whole conversion:
// a blank field (all its bytes zero) arrives blank, a value (zero and false
// included) arrives as that value, in plain and in encrypted tables. A time
// of day, which no new field holds alone, is read as the old table holds it.
#include <gtest/gtest.h>

#include <map>

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"
#include "tests/importer/carrydown/import_fixture.h"

namespace carrydown_old_field_types_test {

using namespace lark;
using namespace lark::fixture;

namespace {

struct Case {
  const char* oldTable;  // the old table that carries the field
  const char* object;    // the table object it arrives in
  PxField field;         // named as the new table's field
  V5Value value, zero;   // the values of the second and third rows
  const char* valueText;
  const char* zeroText;
};

// Row n (0-based, in the order of appending) of `field` in `object`: null,
// or its text (currency with two decimals).
std::pair<bool, std::string> Arrived(data::TDM& dm, const char* object, int n, const std::string& field) {
  data::TableHandle t(dm, object);
  t->SetIndexName("");
  t->Open();
  t->First();
  for (int i = 0; i < n; ++i) t->Next();
  if (t->Eof()) return {false, "<no row>"};
  engine::TTblField& f = t->FieldByName(field);
  if (f.IsNull()) return {true, ""};
  return {false, f.DataType() == engine::FieldType::ftCurrency ? f.AsMoney().ToFixed2() : f.AsString()};
}

}  // namespace

TEST(OldFieldTypes, BlankFieldsArriveBlankAndValuesAsTheyWere) {
  const std::string longMemo(200, 'm');
  const Case cases[] = {
      {"autocred.db", "TAutoCred", Alpha("Details", 45), Text("Caf\xe9"), Text("0"), "Caf\xe9", "0"},
      // A blank stop date once arrived in the year 5879611.
      {"autocred.db", "TAutoCred", Date("StopDate"), When(Day(2099, 2, 1)), When(Day(2000, 2, 29)), "01/02/2099",
       "29/02/2000"},
      {"autocred.db", "TAutoCred", Short("DayofMonth"), Int(28), Int(0), "28", "0"},
      {"autocred.db", "TAutoCred", Cur("Amount"), Real(-0.01), Real(0), "-0.01", "0.00"},
      {"autocred.db", "TAutoCred", Logical("Continuous"), Flag(true), Flag(false), "True", "False"},
      {"autocred.db", "TAutoCred", Stamp("PostStamp"), When(Day(2009, 1, 5) + 0.5), When(Day(1900, 1, 1)),
       "05/01/2009 12:00:00", "01/01/1900"},
      // A blank transfer id once arrived as -2147483648.
      {"transact.DB", "TTransact", Long("TransferID"), Int(-1), Int(0), "-1", "0"},
      {"transact.DB", "TTransact", Num("AcTot"), Real(1234.5), Real(0), "1234.50", "0.00"},
      {"Accounts53.db", "TAccounts", AutoInc("Code"), Int(1), Int(2), "1", "2"},
      // One memo in the memo file, one kept whole in the record.
      {"Accounts53.db", "TAccounts", Memo("Comment"), Text(longMemo), Text("0"), longMemo.c_str(), "0"},
  };
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    ImportFixture f;
    // Each old table: a blank row, a row of values, a row of zero values.
    std::map<std::string, std::vector<const Case*>> byTable;
    for (const Case& c : cases) byTable[c.oldTable].push_back(&c);
    for (const auto& [table, list] : byTable) {
      std::vector<PxField> fields;
      std::vector<std::vector<V5Value>> rows(3);
      for (const Case* c : list) {
        fields.push_back(c->field);
        rows[0].push_back(Null());
        rows[1].push_back(c->value);
        rows[2].push_back(c->zero);
      }
      WriteParadox(f.V5Dir(), table, fields, rows, encrypted ? QStringToWin1252(V5Password()) : std::string());
    }
    const importer::ImportOutcome r = f.Import();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    data::TDM dm;
    dm.BindDatabases(QStringToWin1252(f.TargetDir()));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.field.name);
      EXPECT_EQ(Arrived(dm, c.object, 0, c.field.name), std::make_pair(true, std::string()));
      EXPECT_EQ(Arrived(dm, c.object, 1, c.field.name), std::make_pair(false, std::string(c.valueText)));
      EXPECT_EQ(Arrived(dm, c.object, 2, c.field.name), std::make_pair(false, std::string(c.zeroText)));
    }
    // No new field holds a time of day alone (the engine's date-times count
    // day 0 as blank): the reader gives it as the old table holds it.
    const double at = (14 * 3600 + 5 * 60 + 36) / 86400.0;
    WriteParadox(f.V5Dir(), "times.db", {Time("At")}, {{Null()}, {When(at)}, {When(0)}},
                 encrypted ? QStringToWin1252(V5Password()) : std::string());
    importer::V5Table times(f.V5Dir(), "times.db", QStringToWin1252(V5Password()));
    ASSERT_EQ(times.RecordCount(), 3);
    EXPECT_TRUE(times.Record(0)[0].IsNull());
    EXPECT_NEAR(times.Record(1)[0].when, at, 0.5 / 86400000.0);
    EXPECT_FALSE(times.Record(2)[0].IsNull());
    EXPECT_EQ(times.Record(2)[0].when, 0.0);
  }
}

}  // namespace carrydown_old_field_types_test
