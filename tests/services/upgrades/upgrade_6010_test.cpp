// The table upgrade: every level from every starting build ends in today's
// layout with the converted values; the settings conversions; a second run
// changes nothing; a killed upgrade leaves the data set as it was, and the
// next run upgrades it whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/run_context.h"
#include "common/qt/locale_format.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"
#include "ledger/src/check/dataset_check.h"
#include "services/src/upgrades/upgrade_6010_form.h"
#include "tests/services/upgrades/version60_fixture.h"

namespace upgrades_upgrade_6010_test {

using namespace lark;
using fixture::Version60DataSet;

namespace {

// The fixed day handed to every upgrade as its "today": closed accounts must get it as their
// ArchiveDate, and the books check must record it as its date.
const TDateTime kToday = *EncodeDate(2026, 12, 14);

// Binds a data module to the fixture's folder for as long as the object lives; the tests make a
// fresh one after a child process has changed the files.
struct Bound {
  data::TDM dm;
  explicit Bound(const Version60DataSet& ds) { dm.BindDatabases(ds.Path()); }
};

// Each call builds a new Upgrade6010 with the fixed day, program build and registry key, so no
// state is carried between runs; to stays 0 unless a test stops the run at a given build.
services::UpgradeOutcome Upgrade(data::TDM& dm, int from, int to = 0, const services::UpgradeObserver& o = {}) {
  return services::Upgrade6010(dm, kToday, kProgramBuild, kRegistryKey).Run(from, o, to);
}

// FindTable's result is used without a check, so every name passed here must be in the current
// catalogue.
void Point(engine::TTblTable& t, const char* table) {
  const data::TableDef* def = data::FindTable(table);
  t.SessionName = data::kSessionName;
  t.DatabaseName = def->database;
  t.TableName = def->name;
}

// "Name:type:size" of every field and "name=fields" of every index, as stored.
std::vector<std::string> Layout(const char* table) {
  engine::TTblTable t;
  Point(t, table);
  t.ReadDefinitions();
  std::vector<std::string> out;
  // Auto-increment fields are left out of the stored side, so they never take part in the
  // comparison with CatalogueLayout.
  for (const auto& f : t.FieldDefs.items)
    if (f.DataType != engine::FieldType::ftAutoInc)
      out.push_back(f.Name + ":" + std::to_string(int(f.DataType)) + ":" + std::to_string(f.Size));
  // Indexes whose names begin with '@' are left out. The empty() check keeps an unnamed index and
  // guards the [0] read.
  for (const auto& x : t.IndexDefs.items)
    if (x.Name.empty() || x.Name[0] != '@')
      out.push_back(x.Name + "=" + [&] {
        std::string j;
        // Each index field is followed by ';', so an index over A and B reads "name=A;B;", the
        // same form CatalogueLayout builds.
        for (const auto& n : engine::SplitFieldList(x.Fields)) j += n + ";";
        return j;
      }());
  return out;
}

// Builds the same strings from the catalogue definition, so equality with Layout means the stored
// table has the catalogue's field order, types, sizes and index fields.
std::vector<std::string> CatalogueLayout(const char* table) {
  const data::TableDef* def = data::FindTable(table);
  std::vector<std::string> out;
  for (const auto& f : def->fields) out.push_back(f.name + ":" + std::to_string(int(f.type)) + ":" + std::to_string(f.size));
  for (const auto& x : def->indexes) {
    std::string j;
    for (const auto& n : engine::SplitFieldList(x.fields)) j += n + ";";
    out.push_back(x.name + "=" + j);
  }
  return out;
}

// Scans every row. Each row whose key text equals value writes all its fields into the map, so a
// later match overwrites an earlier one. No match gives an empty map, and callers' at() then
// throws.
std::map<std::string, std::string> Row(const char* table, const char* key, const std::string& value) {
  engine::TTblTable t;
  Point(t, table);
  t.Open();
  std::map<std::string, std::string> row;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName(key).AsString() == value)
      for (int i = 0; i < t.FieldCount(); ++i) {
        engine::TTblField& f = t.Fields(i);
        // Currency is written with two decimals, so the fixture's Cents(123456) compares as
        // "1234.56".
        row[f.FieldName()] = f.DataType() == engine::FieldType::ftCurrency ? f.AsMoney().ToFixed2() : f.AsString();
      }
  t.Close();
  return row;
}

// Values come back in the table's read order, and callers compare them in that order.
std::vector<std::string> Column(const char* table, const char* field) {
  engine::TTblTable t;
  Point(t, table);
  t.Open();
  std::vector<std::string> out;
  for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsString());
  t.Close();
  return out;
}

// These tables get their layout checked against the catalogue and their first column compared
// across a second run.
const char* const kChangedTables[] = {"TAccounts",   "TCostCode3",     "TSystem",       "TTransact",
                                      "TArchAccounts", "TArchTransact", "TReminders",    "TOwnReminders",
                                      "TFinYear",    "CostCodeGroup",  "TFastDetails",  "TBalanceHist"};

}  // namespace

TEST(Upgrade6010, EveryLevelFromEveryStartingBuildEndsInTodaysLayout) {
  // Each case upgrades a converted data set in these steps, recording each
  // step's build as the next one's start.
  const std::vector<std::vector<int>> paths = {
      {6120}, {6100, 6120}, {6100, 6110, 6120}, {6000, 6110, 6120}};
  // Each path starts from a new 6.0 data set, so one path's steps never affect another's.
  for (const auto& path : paths) {
    SCOPED_TRACE(::testing::PrintToString(path));
    Version60DataSet ds;
    Bound b(ds);
    int from = services::DataSetBuild(b.dm, kProgramBuild);
    EXPECT_EQ(from, 6000);
    for (int to : path) {
      const services::UpgradeOutcome r = Upgrade(b.dm, from, to);
      ASSERT_TRUE(r.ok) << r.message.toStdString();
      // After each step the registry's MainBuild holds that step's build, which is also the next
      // step's start.
      EXPECT_EQ(KLVRegUtils::RegReadString("HKLM", kRegistryKey, "MainBuild"), QString::number(to));
      from = to;
    }
    // Whatever path was taken, every changed table must end in the catalogue layout.
    for (const char* table : kChangedTables) EXPECT_EQ(Layout(table), CatalogueLayout(table)) << table;
    EXPECT_EQ(settingsDB::GetText(b.dm, "Version"), "6.11");
    EXPECT_EQ(services::DataSetBuild(b.dm, 6120), 6120);
    // The row count is 26 on every path, so no step may add the same rows twice.
    EXPECT_EQ(Column("TFastDetails", "FastCode").size(), 26u);
    EXPECT_EQ(Column("TFastDetails", "FastCode").back(), "#Z");
  }
}

// The data set is still in the 6.0 layout, but the run starts at 6110. Earlier steps are skipped,
// so TAccounts keeps its old layout and only the reminder tables change.
TEST(Upgrade6010, AnUpgradeFrom6110AddsOnlyTheReminderIndexes) {
  Version60DataSet ds;
  Bound b(ds);
  const std::vector<std::string> accounts = Layout("TAccounts");
  ASSERT_TRUE(Upgrade(b.dm, 6110).ok);
  EXPECT_EQ(Layout("TAccounts"), accounts);
  EXPECT_EQ(Layout("TReminders"), CatalogueLayout("TReminders"));
  EXPECT_EQ(KLVRegUtils::RegReadString("HKLM", kRegistryKey, "MainBuild"), "6120");
}

TEST(Upgrade6010, ValuesAreCarriedIntoTheNewFields) {
  Version60DataSet ds;
  Bound b(ds);
  QStringList statuses;
  int last = -1;
  services::UpgradeObserver o;
  // Every status text is kept in order, while only the latest progress value is kept.
  o.status = [&](const QString& s) { statuses << s; };
  o.progress = [&](int n) { last = n; };
  ASSERT_TRUE(Upgrade(b.dm, 6000, 0, o).ok);
  EXPECT_EQ(statuses.front(), "Updating Accounts Table");
  EXPECT_EQ(statuses.back(), "Updating to version 6110");
  // The last progress value reported by a full run from 6000 must be 10.
  EXPECT_EQ(last, 10);
  const auto food = Row("TCostCode3", "Name", "Food");
  // The values are traced from the fixture's Food row. The group "-none-" joined with the name
  // gives "-none--Food". FinYear "2008/2009" gives "2008/2009-Food". Target Cents(120000) gives
  // YearTarget 1200.00, and Amount -34567 cents gives YearActual -345.67.
  const std::map<std::string, std::string> expected = {
      {"CostCodeGroup", "-none-"}, {"FullCostCode", "-none--Food"}, {"FinYearCC", "2008/2009-Food"},
      {"YearTarget", "1200.00"},   {"YearActual", "-345.67"},       {"Jan", "-300.12"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(food.at(field), value) << field;
  {
    engine::TTblTable t;
  Point(t, "TAccounts");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      const bool closed = t.FieldByName("Status").AsString() == "Closed";
      // The fixture's "Old Savings" is Closed and gets kToday. Every other account gets 0.
      EXPECT_EQ(t.FieldByName("ArchiveDate").AsDateTime(), closed ? kToday : 0.0);
      EXPECT_FALSE(t.FieldByName("FastPay").AsBoolean());
      // FastPay must be stored as false, not left null.
      EXPECT_FALSE(t.FieldByName("FastPay").IsNull());
    }
  }
  EXPECT_EQ(Row("TAccounts", "Name", "Current").at("Balance"), "1234.56");
  EXPECT_EQ(Row("TTransact", "Details", "Lunch").at("AcOut"), "12.50");
  // The text "000123" moves from CheqNum to ChequeNum with its leading zeros kept.
  EXPECT_EQ(Row("TArchTransact", "AcCode", "2").at("ChequeNum"), "000123");
  // Secrets in the clear are stored as hashes; the guard row's stamp is not.
  const std::optional<data::UserRow> bob = data::FindUser(b.dm, "bob");
  ASSERT_TRUE(bob);
  EXPECT_NE(bob->passwordHash, "Pw12345");
  // The stored answer " Rex " must match "rex".
  EXPECT_TRUE(data::PasswordMatches(*bob, "Pw12345"));
  EXPECT_TRUE(data::AnswerMatches(*bob, "rex"));
  // The guard row's Password column holds a date stamp, and the stamp must come through as that
  // text.
  EXPECT_EQ(data::GuardStamp(b.dm), QString("14/12/2008 10:20"));
  // Both groups: the system group of the first step and the sample group.
  EXPECT_EQ(Column("CostCodeGroup", "GroupName"), (std::vector<std::string>{"Misc", "Sample Group"}));
  EXPECT_EQ(Column("CostCodeGroup", "System"), (std::vector<std::string>{"True", "False"}));
}

TEST(Upgrade6010, SettingsTextsBecomeTypedSettings) {
  Version60DataSet ds({{"simwarn", "ENABLED"},
                       {"overdrawn", ""},
                       {"Remshowbal", "true"},
                       {"archiveflag", "no"},
                       {"LastArch", "01/02/2009"},
                       {"RemDaysAhead", "7"},
                       {"PendDays", "seven"},
                       {"TranID", "42"}});
  Bound b(ds);
  const services::UpgradeOutcome r = Upgrade(b.dm, 6000);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // For each key, typed is the value expected after conversion and text is what must be left in
  // the text column.
  const struct {
    const char* key;
    std::string typed;
    QString text;  // the text left
  } cases[] = {
      {"simwarn", "true", ""},      {"overdrawn", "false", ""},         {"Remshowbal", "true", ""},
      {"archiveflag", "false", ""}, {"Remshowstart", "false", ""},      {"security", "true", ""},
      {"LastArch", "01/02/2009", ""}, {"RemDaysAhead", "7", ""},        {"TranID", "42", ""},
      // Unreadable: skipped, the text kept, and named.
      {"PendDays", "0", "seven"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string typed;
    const data::SettingKey* k = data::FindSettingKey(c.key);
    // Keys missing from the setting catalogue, and bool keys, are read as bools. Date keys are
    // read through the short-date text, which is dd/mm/yyyy under the fixture's UK locale. Any
    // other key is read as an int.
    if (!k || k->field == data::SettingField::BoolData) typed = settingsDB::GetBool(b.dm, c.key) ? "true" : "false";
    else if (k->field == data::SettingField::DateData) typed = DateToShortText(settingsDB::GetDate(b.dm, c.key)).toStdString();
    else typed = std::to_string(settingsDB::GetInt(b.dm, c.key));
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(settingsDB::GetText(b.dm, c.key), c.text);
  }
  // Exactly one key failed to convert, and its message names both the key and its text.
  ASSERT_EQ(r.skipped.size(), 1);
  EXPECT_TRUE(r.skipped[0].contains("PendDays") && r.skipped[0].contains("seven")) << r.skipped[0].toStdString();
}

TEST(Upgrade6010, ARunOnUpgradedTablesChangesNoRecord) {
  Version60DataSet ds({{"simwarn", "Enabled"}});
  Bound b(ds);
  ASSERT_TRUE(Upgrade(b.dm, 6000).ok);
  // What the user changes afterwards stays through a second run.
  settingsDB::SetBool(b.dm, "simwarn", false);
  {
    engine::TTblTable t;
  Point(t, "TCostCode3");
    t.Open();
    t.First();
    t.Edit();
    t.FieldByName("CostCodeGroup").SetAsString("Sample Group");
    t.Post();
    t.Close();
  }
  std::map<std::string, std::vector<std::string>> before;
  // The first catalogue field of each changed table is a cheap check that no row was added, lost
  // or reordered.
  for (const char* table : kChangedTables) before[table] = Column(table, data::FindTable(table)->fields[0].name.c_str());
  const auto food = Row("TCostCode3", "Name", "Food");
  const auto bob = Row("TSecure", "Username", "bob");
  // The second run starts again from 6000, so every step runs over tables that are already
  // upgraded.
  ASSERT_TRUE(Upgrade(b.dm, 6000).ok);
  for (const char* table : kChangedTables)
    EXPECT_EQ(Column(table, data::FindTable(table)->fields[0].name.c_str()), before[table]) << table;
  EXPECT_EQ(Row("TCostCode3", "Name", "Food"), food);
  EXPECT_EQ(Row("TSecure", "Username", "bob"), bob);
  EXPECT_FALSE(settingsDB::GetBool(b.dm, "simwarn"));
}

// The child upgrades and is killed when the upgrade reaches a step; the
// data set is then as it was, and the next run upgrades it whole.
TEST(Upgrade6010, AKilledUpgradeLeavesTheDataSetAsItWasAndTheNextRunFinishesIt) {
  // Each status is sent when its step begins, so killing there leaves the steps before it finished
  // and the step itself not started.
  const char* const killAt[] = {"Updating Accounts Table", "Updating CostCode Table", "Updating Transaction Table",
                                "Importing System Settings", "Updating to version 6110"};
  for (const char* at : killAt) {
    SCOPED_TRACE(at);
    Version60DataSet ds({{"simwarn", "Enabled"}});
    // The layout is read through a binding that ends before the fork, so the parent has no data
    // set bound while the child upgrades.
    const std::vector<std::string> layout = [&] {
      Bound b(ds);
      return Layout("TTransact");
    }();
    const pid_t child = fork();
    if (child == 0) {
      Bound b(ds);
      services::UpgradeObserver o;
      // When the step begins: every step before it has changed its tables.
      o.status = [&](const QString& s) {
        // SIGKILL gives the upgrade no chance to clean up. What the parent then finds is only what
        // was on disk.
        if (s == at) ::kill(::getpid(), SIGKILL);
      };
      Upgrade(b.dm, 6000, 0, o);
      // This line is reached only if the status never arrives. The child then exits normally and
      // WIFSIGNALED below fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    Bound b(ds);
    // The Version setting and the TTransact layout must match the state before the child started,
    // even when earlier steps had already run.
    EXPECT_EQ(settingsDB::GetText(b.dm, "Version"), "6.0");
    EXPECT_EQ(Layout("TTransact"), layout);
    // After the killed run the registry's MainBuild reads "ERROR".
    EXPECT_EQ(KLVRegUtils::RegReadString("HKLM", kRegistryKey, "MainBuild"), "ERROR");
    // The restart finds its starting build from the data set itself, as a user's next launch
    // would.
    ASSERT_TRUE(Upgrade(b.dm, services::DataSetBuild(b.dm, kProgramBuild)).ok);
    for (const char* table : kChangedTables) EXPECT_EQ(Layout(table), CatalogueLayout(table)) << table;
    EXPECT_TRUE(settingsDB::GetBool(b.dm, "simwarn"));
    EXPECT_EQ(Row("TCostCode3", "Name", "Food").at("YearActual"), "-345.67");
  }
}

// Upgrade 6110 moves every balance-history row to the first day of its month,
// whatever day it was taken on.
TEST(Upgrade6010, BalanceHistoryRowsMoveToTheFirstOfTheirMonth) {
  Version60DataSet ds;
  Bound b(ds);
  // Stopping at 6100 gives a table in the 6100 layout, so the rows below can be added in that
  // layout before the 6110 step runs.
  ASSERT_TRUE(Upgrade(b.dm, 6000, 6100).ok);
  const struct {
    TDateTime taken, expected;
  } rows[] = {
      {*EncodeDate(2009, 1, 15), *EncodeDate(2009, 1, 1)},   {*EncodeDate(2009, 2, 1), *EncodeDate(2009, 2, 1)},
      {*EncodeDate(2009, 2, 28), *EncodeDate(2009, 2, 1)},   {*EncodeDate(2008, 12, 31), *EncodeDate(2008, 12, 1)},
      {*EncodeDate(2009, 3, 2), *EncodeDate(2009, 3, 1)},
  };
  {
    engine::TTblTable t;
    Point(t, "TBalanceHist");
    t.Open();
    for (const auto& r : rows) {
      t.Append();
      t.FieldByName("AccountName").SetAsString("Current");
      t.FieldByName("MonthDate").SetAsDateTime(r.taken);
      t.Post();
    }
    t.Close();
  }
  ASSERT_TRUE(Upgrade(b.dm, 6100).ok);
  engine::TTblTable t;
  Point(t, "TBalanceHist");
  t.Open();
  std::vector<TDateTime> got, expected;
  for (t.First(); !t.Eof(); t.Next()) got.push_back(t.FieldByName("MonthDate").AsDateTime());
  for (const auto& r : rows) expected.push_back(r.expected);
  // got is in read order and expected is in append order, with the 2008 row fourth. The step must
  // therefore keep the rows in the order they were added.
  EXPECT_EQ(got, expected);
}

// The books are checked once the upgrade is done: what disagrees with the
// transactions is listed, and the user's choice (rebuild the totals from the
// transactions, or keep them) is carried out and recorded.
TEST(Upgrade6010, TheCheckAfterTheUpgradeListsWhatDisagreesAndRecordsTheChoice) {
  for (const bool rebuild : {true, false}) {
    SCOPED_TRACE(rebuild ? "rebuilt" : "kept");
    Version60DataSet ds;
    Bound b(ds);
    // The upgrade object is kept because ResolveFindings acts on this run's findings after Run
    // returns.
    services::Upgrade6010 upgrade(b.dm, kToday, kProgramBuild, kRegistryKey);
    const services::UpgradeOutcome r = upgrade.Run(6000);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // "Current" holds 1234.56 with one transaction of -12.50; "Food" -345.67 against the same row.
    const QString findings = r.findings.join('\n');
    EXPECT_TRUE(findings.contains("Current")) << findings.toStdString();
    EXPECT_TRUE(findings.contains("Food")) << findings.toStdString();
    // An empty string means the chosen action gave no error.
    EXPECT_EQ(upgrade.ResolveFindings(rebuild), "");
    EXPECT_EQ(settingsDB::GetText(b.dm, "BooksCheck"), rebuild ? "rebuilt" : "kept");
    EXPECT_EQ(settingsDB::GetDate(b.dm, "BooksCheck"), kToday);
    // After keeping the totals the check still finds disagreements. Only a rebuild makes the books
    // sound.
    EXPECT_EQ(ledger::DataSetCheck(b.dm).Run().Sound(), rebuild);
    // A rebuild sets Current's balance from its one transaction, AcOut 12.50, giving -12.50.
    EXPECT_EQ(Row("TAccounts", "Name", "Current").at("Balance"), rebuild ? "-12.50" : "1234.56");
  }
}

}  // namespace upgrades_upgrade_6010_test
