// A new data set against the catalogue: the eight files hold exactly the
// listed tables, fields, stored indexes and initial rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "common/qt/scripted_prompter.h"
#include "common/src/text_case.h"
#include "data/src/schema_catalogue.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"

namespace dataset_new_dataset_test {

using namespace lark;
using namespace lark::data;
using namespace lark::engine;

namespace {

// Reduces a field list to its names in lower case joined by ';', so a stored list and a catalogue
// list compare without regard to case.
std::string Joined(const std::string& list) {
  std::string r;
  for (const std::string& n : SplitFieldList(list)) r += (r.empty() ? "" : ";") + LowerAscii(n);
  return r;
}

// The field types that get automatic indexes: anything except blob, byte and variable-byte types.
bool KeyType(FieldType t) { return !IsBlobType(t) && t != FieldType::ftBytes && t != FieldType::ftVarBytes; }

// The indexes a new table must carry, in order: the row identity, the
// automatic ones, the listed ones. The row identity's name is matched apart.
std::vector<std::tuple<std::string, std::string, IndexOptions>> ExpectedIndexes(const TableDef& t) {
  std::vector<std::tuple<std::string, std::string, IndexOptions>> r;
  if (t.autoIndexes)
    for (const FieldDef& f : t.fields) {
      if (!KeyType(f.type)) continue;
      // A string field gets a case-insensitive "@@name" index ahead of its plain "@name" one; for
      // example, a field called Name yields "@@name" and then "@name".
      if (f.type == FieldType::ftString) r.emplace_back("@@" + LowerAscii(f.name), LowerAscii(f.name), ixCaseInsensitive);
      r.emplace_back("@" + LowerAscii(f.name), LowerAscii(f.name), 0);
    }
  // The listed indexes follow, keeping their options, with names and field lists lower-cased.
  for (const IndexDef& x : t.indexes) r.emplace_back(LowerAscii(x.name), Joined(x.fields), x.options);
  return r;
}

// Finds the data module object whose table is the named one. A catalogue table with no object
// throws, which fails the test rather than quietly skipping that table.
TTblTable& TableOf(TDM& dm, const std::string& table) {
  for (const TableObject& o : TableObjects())
    if (o.table == table) return dm.Table(o.object);
  throw std::logic_error(table);
}

// Checks a field against the expected value using the accessor that matches the value's type. Any
// type not named in an earlier branch is read as a date-time.
void ExpectValue(TTblField& f, const data::FieldValue& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) EXPECT_EQ(f.AsString(), x);
        else if constexpr (std::is_same_v<T, int32_t>) EXPECT_EQ(f.AsInteger(), x);
        else if constexpr (std::is_same_v<T, bool>) EXPECT_EQ(f.AsBoolean(), x);
        else if constexpr (std::is_same_v<T, Money>) EXPECT_EQ(f.AsMoney(), x);
        else EXPECT_EQ(f.AsDateTime(), x);
      },
      v);
}

TEST(NewDataSet, HoldsExactlyTheCatalogue) {
  // An empty start month is accepted, which the stopped-run cases below also rely on.
  fixture::DataSet ds(true, "");
  TDM& dm = ds.Bind();
  // The row identity index is named "@" followed by its field ("id" plus digits), and it must
  // index that field alone.
  const std::regex rowId("@(id[0-9]+)");
  for (const DatabaseDef& d : Databases()) {
    SCOPED_TRACE(d.fileName);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(ds.Path() + d.fileName)));
    TTblDatabase& db = dm.Database(d.name);
    db.Open();
    // Every file is written encrypted.
    EXPECT_TRUE(db.Encrypted());
    std::set<std::string> stored, listed;
    for (const std::string& n : db.TableNames()) stored.insert(LowerAscii(n));
    for (const std::string& n : d.tables) listed.insert(LowerAscii(n));
    // The table names are compared as lower-case sets, so neither a missing table nor an extra one
    // passes.
    EXPECT_EQ(stored, listed);
    for (const std::string& name : d.tables) {
      SCOPED_TRACE(name);
      const TableDef& def = *FindTable(name);
      // A separate table object reads the stored definitions directly, without the data module's
      // settings.
      TTblTable probe;
      probe.SessionName = kSessionName;
      probe.DatabaseName = d.name;
      probe.TableName = name;
      probe.ReadDefinitions();
      // Fields must match in count, order, type and size.
      ASSERT_EQ(probe.FieldDefs.Count(), def.fields.size());
      for (size_t i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(probe.FieldDefs[i].Name, def.fields[i].name);
        EXPECT_EQ(probe.FieldDefs[i].DataType, def.fields[i].type) << def.fields[i].name;
        EXPECT_EQ(probe.FieldDefs[i].Size, def.fields[i].size) << def.fields[i].name;
      }
      // At least the row identity index must be present before its name is matched.
      ASSERT_GE(probe.IndexDefs.Count(), 1u);
      std::smatch m;
      const std::string first = probe.IndexDefs[0].Name;
      ASSERT_TRUE(std::regex_match(first, m, rowId)) << first;
      EXPECT_EQ(probe.IndexDefs[0].Fields, m[1].str());
      std::vector<std::tuple<std::string, std::string, IndexOptions>> got;
      // Starts at 1 because the row identity index was checked separately above.
      for (size_t i = 1; i < probe.IndexDefs.Count(); ++i)
        got.emplace_back(LowerAscii(probe.IndexDefs[i].Name), Joined(probe.IndexDefs[i].Fields),
                         probe.IndexDefs[i].Options);
      EXPECT_EQ(got, ExpectedIndexes(def));
    }
    db.Close();
  }

  // Rows, table by table, in the order written; fields not named are empty.
  std::map<std::string, std::vector<const InitialRow*>> byTable;
  // The catalogue's initial rows, grouped by table and kept in the order they are listed.
  const std::vector<InitialRow> rows = InitialRows(Today(), 4);
  for (const InitialRow& r : rows) byTable[r.table].push_back(&r);
  for (const TableDef& def : Tables()) {
    SCOPED_TRACE(def.name);
    TTblTable& t = TableOf(dm, def.name);
    // With no index name, rows come in the order they were written, so they line up with the
    // listed rows.
    t.SetIndexName("");
    t.Open();
    const auto& expected = byTable[def.name];
    ASSERT_EQ(t.RecordCount(), static_cast<int>(expected.size()));
    t.First();
    for (const InitialRow* r : expected) {
      for (const FieldDef& f : def.fields) {
        auto it = std::find_if(r->values.begin(), r->values.end(), [&](auto& v) { return v.first == f.name; });
        // A field the row does not name must be null, not an empty or zero value.
        if (it == r->values.end()) EXPECT_TRUE(t.FieldByName(f.name).IsNull()) << f.name;
        else ExpectValue(t.FieldByName(f.name), it->second);
      }
      t.Next();
    }
    t.Close();
  }
}

// A few values written out, independent of the catalogue's row list.
TEST(NewDataSet, SpotChecks) {
  fixture::DataSet ds(true, "january");
  TDM& dm = ds.Bind();
  EXPECT_EQ(settingsDB::GetText(dm, "Version"), "6.11");
  // The month given as "january" is stored capitalised.
  EXPECT_EQ(settingsDB::GetText(dm, "finmonth"), "January");
  // Reads a field from the row n steps after the first, in written order, so n is zero-based.
  auto nth = [&](const char* object, int n, const char* field) {
    TTblTable& t = dm.Table(object);
    t.SetIndexName("");
    t.Open();
    t.First();
    for (int i = 0; i < n; ++i) t.Next();
    const std::string v = t.FieldByName(field).AsString();
    t.Close();
    return v;
  };
  EXPECT_EQ(nth("TAcc_Type", 9, "TypeAc"), "Pre-Pay");
  EXPECT_EQ(nth("TCurrency", 3, "Currency"), "AU Dollar");
  EXPECT_EQ(nth("Ttrantype", 9, "TranType"), "Interest - Cred");
  EXPECT_EQ(nth("Ttrantype", 9, "InOut"), "In");
  EXPECT_EQ(nth("Ttrantype", 13, "TranType"), "Internet Buy");
  const int year = DecodeDate(Today()).year;
  // The first financial year is named with today's year written on both sides of the slash.
  const std::string fy = std::to_string(year) + "/" + std::to_string(year);
  EXPECT_EQ(nth("TFinYear", 0, "FinYear"), fy);
  EXPECT_EQ(nth("TCostCode", 1, "FinYearCC"), fy + "-House");
  EXPECT_EQ(nth("TCostCode", 1, "FullCostCode"), "-None--House");
  EXPECT_EQ(nth("TCostCode", 1, "YearTarget"), "2400");
  EXPECT_EQ(nth("TCostCodeGroup", 1, "GroupName"), "Sample Group");
  EXPECT_EQ(nth("TAccounts", 0, "TypeAC"), "Deposit");
  // Row 25 is the last of the 26 rows that the larkdb test below counts in TFastDetails.
  EXPECT_EQ(nth("TFastDetails", 25, "FastCode"), "#Z");
}

TEST(NewDataSet, RefusesToOverwriteAndChecksTheMonth) {
  fixture::DataSet ds(true);
  std::string error;
  // A second run on a data set that is already made fails because the files exist.
  EXPECT_FALSE(MakeNewDataset(ds.Path(), "", &error));
  EXPECT_NE(error.find("exists already"), std::string::npos) << error;
  fixture::DataSet empty(false);
  // In an empty folder, an unknown month name is refused by name and nothing is written.
  EXPECT_FALSE(MakeNewDataset(empty.Path(), "Smarch", &error));
  EXPECT_EQ(error, "Not a month: Smarch");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(empty.Path() + "Lookups.sdb")));
  // A month number given as text maps to its English name; an out-of-range number gives empty
  // text.
  EXPECT_EQ(StartMonthName("11"), "November");
  EXPECT_EQ(StartMonthName("13"), "");
}

// Runs stopped at any point: a data set never looks whole before it is, and a
// rerun finishes the job or names what is in the way.
TEST(NewDataSet, AStoppedRunIsFinishedOrNamesWhatIsInTheWay) {
  namespace fs = std::filesystem;
  fixture::DataSet made(true);
  // A finished copy of all eight files, kept apart inside the made data set's folder. Each case
  // builds its leftover state from this copy.
  const std::string built = made.Path() + ".built/";
  fs::create_directory(built);
  for (const DatabaseDef& d : Databases()) fs::copy_file(made.Path() + d.fileName, built + d.fileName);
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> leave;  // what the stopped run left
    std::string error;                                  // of the rerun; empty: it finishes
  };
  const Case cases[] = {
      {"stopped while building",
       [](const std::string& dir) {
         fs::create_directory(dir + ".new-dataset");
         std::ofstream(dir + ".new-dataset/Accounts.sdb") << "half";
       },
       ""},
      {"stopped while moving into place",
       [&](const std::string& dir) {
         fs::create_directory(dir + ".new-dataset");
         for (const DatabaseDef& d : Databases())
           fs::copy_file(built + d.fileName, (d.fileName < std::string("L") ? dir : dir + ".new-dataset/") + d.fileName);
         // The completion marker says the build finished and only the move was cut short.
         std::ofstream(dir + ".new-dataset/complete");
       },
       ""},
      {"files of another data set",
       [&](const std::string& dir) {
         // Two of the eight files and no work folder: the rerun refuses and lists the present
         // files, then the missing ones.
         fs::copy_file(built + "Accounts.sdb", dir + "Accounts.sdb");
         fs::copy_file(built + "History.sdb", dir + "History.sdb");
       },
       "A data set is partly in place in {dir}: Accounts.sdb, History.sdb exist, Transactions.sdb, "
       "CostCodes.sdb, Reminders.sdb, Settings.sdb, Archive.sdb, Lookups.sdb are missing. Move the files away "
       "or restore the missing ones."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::DataSet ds(false);
    c.leave(ds.Path());
    // No leftover state carries the marker, so none of them looks like a whole data set.
    EXPECT_FALSE(fs::exists(ds.Path() + kMarkerFile));
    std::string error;
    const bool ok = MakeNewDataset(ds.Path(), "", &error);
    std::string want = c.error;
    // Replaces the five-character "{dir}" with the case's own folder.
    if (const auto at = want.find("{dir}"); at != std::string::npos) want.replace(at, 5, ds.Path());
    EXPECT_EQ(error, want);
    // The rerun succeeds exactly when no error is expected.
    EXPECT_EQ(ok, want.empty());
    if (!ok) continue;
    // A finished rerun leaves no work folder behind.
    EXPECT_FALSE(fs::exists(ds.Path() + ".new-dataset"));
    TDM& dm = ds.Bind();
    for (const DatabaseDef& d : Databases()) {
      TTblDatabase& db = dm.Database(d.name);
      db.Open();
      EXPECT_EQ(db.TableNames().size(), d.tables.size()) << d.fileName;
      // Every table is present and the storage check reports no problems.
      EXPECT_EQ(db.CheckStorage(), std::vector<std::string>()) << d.fileName;
    }
    // Database files are the owner's alone.
    EXPECT_EQ(fs::status(ds.Path() + "Accounts.sdb").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

// The first user goes into the files before they are moved into place: a
// run that cannot store it leaves the folder as it found it.
TEST(NewDataSet, TheFilesAppearOnlyWithTheFirstUser) {
  namespace fs = std::filesystem;
  // Each case gives a first user and whether the data set should be made; a blank name and the
  // guard row's ID cannot be stored.
  const struct {
    const char* what;
    NewUser user;
    bool made;
  } cases[] = {
      {"stored", {"Bob", "Secret1", "admin", "", ""}, true},
      {"cannot be stored", {"  ", "Secret1", "admin", "", ""}, false},
      {"guard row's ID", {kGuardUser, "Secret1", "admin", "", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::DataSet ds(false);
    std::string error;
    EXPECT_EQ(MakeNewDataset(ds.Path(), "April", &error, &c.user), c.made) << error;
    if (!c.made) {
      EXPECT_FALSE(error.empty());
      // A failed run leaves no files and no work folder.
      EXPECT_TRUE(fs::is_empty(ds.Path())) << "the folder keeps what the failed run made";
      continue;
    }
    EXPECT_FALSE(fs::exists(ds.Path() + ".new-dataset"));
    // The user is found by "bob" even though it was stored as "Bob".
    const auto bob = FindUser(ds.Bind(), "bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->level, "admin");
  }
}

TEST(BindDatabases, ReportsTheMarkerAndTheRegistryError) {
  fixture::DataSet empty(false);
  TDM dm;
  // The empty folder lacks the marker, yet the module's objects are still set up, as the checks
  // that follow show.
  EXPECT_EQ(dm.BindDatabases(empty.Path()), BindResult::MarkerMissing);
  EXPECT_EQ(dm.Table("TAccounts").IndexName(), "NameIndex");
  EXPECT_EQ(dm.Table("TCostCodeList3").IndexName(), "NameIndex");
  EXPECT_EQ(dm.Table("TAcc_Type").IndexName(), "");
  EXPECT_EQ(dm.Database("EDAccounts").DatabaseFileName(), empty.Path() + "Accounts.sdb");
  EXPECT_EQ(dm.Database("EDAccounts").Password, "BluFinch");
  EXPECT_EQ(dm.Database("EDAccounts").DatabaseFileMode, DatabaseFileMode::dfmLarge);
  EXPECT_EQ(dm.Database("EDSettings").DatabaseFileMode, DatabaseFileMode::dfmNormal);
  // An object can name a table other than its own name.
  EXPECT_EQ(dm.Table("TFinYearForIdxCreation").TableName, "TFinYear");
  EXPECT_TRUE(dm.Table("TFinYearForIdxCreation").AutoIndexes);
  EXPECT_EQ(dm.Table("TCostCode").TableName, "TCostCode3");
  EXPECT_EQ(dm.Table("TSystem").FilterOptions(), engine::foNoPartialCompare);
  // Error boxes raised while binding are checked through the prompter's shown() list.
  ScriptedPrompter p;
  // A path of "ERROR" gives the data path result and exactly one Error box headed as a registry
  // error.
  EXPECT_EQ(dm.BindDatabases("ERROR"), BindResult::DataPathError);
  ASSERT_EQ(p.shown().size(), 1u);
  EXPECT_EQ(p.shown()[0].kind, BoxKind::Error);
  EXPECT_TRUE(p.shown()[0].text.startsWith("Registry Error - Data Path Error\n\n"));
}

}  // namespace

// The command-line tool on the program's files, as a user runs it: it makes a
// data set and opens it with the program's own password setting.
TEST(NewDataSet, LarkdbMakesAndReadsADataSet) {
  // larkdb is looked for in an engine folder inside the grandparent folder of this test binary,
  // which is found through /proc/self/exe.
  const QString tool = QString::fromStdString(
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine" / "larkdb");
  if (!QFile::exists(tool)) GTEST_SKIP() << "larkdb not built";
  fixture::DataSet ds(false);
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    // Returns the exit code together with standard output followed by standard error.
    return std::make_pair(p.exitCode(), p.readAllStandardOutput().toStdString() +
                                            p.readAllStandardError().toStdString());
  };
  EXPECT_EQ(run({"new-dataset", QString::fromStdString(ds.Path()), "--start-month", "April"}).first, 0);
  const QString settings = QString::fromStdString(ds.Path() + "Settings.sdb");
  // Lists each table with its row count, separated by a tab.
  EXPECT_EQ(run({"tables", settings}), std::make_pair(0, std::string("TSystem\t2\nTFastDetails\t26\n")));
  EXPECT_EQ(run({"check", QString::fromStdString(ds.Path() + "Accounts.sdb")}).first, 0);
  const auto schema = run({"schema", settings, "TSystem"});
  // The schema must list KeyIndex on Key as the primary index.
  EXPECT_NE(schema.second.find("KeyIndex\tKey\tixPrimary"), std::string::npos) << schema.second;
}

// Whatever language a data set is made in, larkdb (run here in the tests'
// own) finds its index orders as the program keeps them, and searches them.
TEST(NewDataSet, LarkdbReadsADataSetMadeUnderAnyLocale) {
  const QString tool = QString::fromStdString(
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine" / "larkdb");
  if (!QFile::exists(tool)) GTEST_SKIP() << "larkdb not built";
  auto run = [&](const QStringList& args, const QString& locale = {}) {
    QProcess p;
    if (!locale.isEmpty()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // Only the run that makes the data set gets the locale; the checks below run in the tests'
      // own locale.
      env.insert("LC_ALL", locale);
      env.insert("LANG", locale);
      p.setProcessEnvironment(env);
    }
    p.start(tool, args);
    p.waitForFinished(60000);
    return std::make_pair(p.exitCode(), p.readAllStandardOutput().toStdString() +
                                            p.readAllStandardError().toStdString());
  };
  for (const char* locale : {"C.UTF-8", "sv_SE.UTF-8", "tr_TR.UTF-8"}) {
    SCOPED_TRACE(locale);
    fixture::DataSet ds(false);
    ASSERT_EQ(run({"new-dataset", QString::fromStdString(ds.Path()), "--start-month", "April"}, locale).first, 0);
    for (const DatabaseDef& d : Databases())
      EXPECT_EQ(run({"check", QString::fromStdString(ds.Path() + d.fileName)}), std::make_pair(0, std::string()))
          << d.fileName;
    const QString settings = QString::fromStdString(ds.Path() + "Settings.sdb");
    // A filtered dump must find the finmonth row, printed as CSV with its header.
    EXPECT_EQ(run({"dump", settings, "TSystem", "--filter", "Key = 'finmonth'"}),
              std::make_pair(0, std::string("Key,Data,DateData,BoolData,IntData\nfinmonth,April,,,\n")));
  }
}

}  // namespace dataset_new_dataset_test
