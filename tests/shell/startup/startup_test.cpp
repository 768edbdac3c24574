// Start-up: the fatal paths with their messages, the debug override, the
// upgrade check, the hooks of later steps, and shut-down.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/registry_store.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/stop_signals.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "ledger/src/check/dataset_check.h"
#include "shell/src/startup/startup_sequence.h"
#include "shell/src/startup/unclean_end.h"
#include "tests/data/data_fixture.h"
#include "tests/support/folder_files.h"

namespace startup_startup_test {

using namespace lark;
using namespace lark::shell;
using Shown = ScriptedPrompter::Shown;
using Shows = std::vector<Shown>;

namespace {

// Stands in for the start-up window: each setter keeps the last text it was given and the two
// getters return it, so a test reads back what start-up put on screen. `hidden` is true between
// HideButtons and ShowButtons; a fatal start leaves it true.
struct FakeView : StartupView {
  QString dataDir, version, date, user, level;
  bool hidden = false;
  void HideButtons() override { hidden = true; }
  void ShowButtons() override { hidden = false; }
  void SetDataDirField(const QString& t) override { dataDir = t; }
  QString DataDirField() const override { return dataDir; }
  void SetVersionLabel(const QString& t) override { version = t; }
  void SetDateLabel(const QString& t) override { date = t; }
  void SetUserField(const QString& t) override { user = t; }
  void SetLevelField(const QString& t) override { level = t; }
  QString LevelField() const override { return level; }
};

// Reads a string value from the registry store, so a test can check what start-up recorded, or
// left alone, after a run.
QString Reg(const char* root, const QString& key, const char* name) {
  return KLVRegUtils::RegReadString(root, key, name);
}

// Each test gets a fresh data set, view, prompter and hook set. Every hook appends its name to
// `calls`, so a test can compare the exact order in which start-up reached its later steps.
struct StartupTest : ::testing::Test {
  fixture::DataSet ds{true, ""};
  FakeView view;
  ScriptedPrompter prompter;
  std::vector<std::string> calls;
  StartupHooks hooks;

  void SetUp() override {
    // Builds a hook that only records `n`; `n` is a string literal, so the pointer stays valid for
    // the whole test.
    auto log = [this](const char* n) { return [this, n] { calls.push_back(n); }; };
    // Returning true lets start-up carry on after first-time setup. The `v5` flag shows up in the
    // recorded name, so a test can tell which kind of setup was asked for.
    hooks.firstTimeSetup = [this](bool v5) {
      calls.push_back(v5 ? "firstTimeSetup(v5)" : "firstTimeSetup");
      return true;
    };
    // As the upgrade window does when it is done.
    hooks.tableUpgrade = [this](int from) {
      // The upgrade records the build it starts from, then writes MainBuild 6120 itself. A hook
      // that skips this write leaves the old build recorded, and the next start upgrades again.
      calls.push_back("tableUpgrade from " + std::to_string(from));
      KLVRegUtils::RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, "6120");
    };
    hooks.updateAccounts = log("updateAccounts");
    hooks.financialYearStart = log("financialYearStart");
    hooks.checkOverdrawn = log("checkOverdrawn");
    hooks.generateReminders = log("generateReminders");
    hooks.loadReminderDisplay = log("loadReminderDisplay");
    hooks.rebuildCostCodeCache = log("rebuildCostCodeCache");
    hooks.archiveIfDue = log("archiveIfDue");
    hooks.loadBalanceWatch = log("loadBalanceWatch");
    hooks.loadFavourites = log("loadFavourites");
  }
  // The fixture path ends in "/": tests that pass a folder on the command line drop it with
  // chopped(1).
  QString Dir() const { return QString::fromStdString(ds.Path()); }
  // An empty string here counts as no data path: it sends the run to first-time setup, just as a
  // missing value does.
  void SetDataPath(const QString& dir) { KLVRegUtils::RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, dir); }
  // Changes the data set before start-up, through a data module of its own.
  void Edit(const std::function<void(data::TDM&)>& change) {
    // Binds a data module of the fixture's own, applies the change, then drops the module again so
    // the next Run opens the data set by itself.
    change(ds.Bind());
    ds.dm.reset();
  }
  // The boxes shown, each cut to its first paragraph: the described text,
  // before the advice added below it.
  Shows Headlines() const {
    Shows out;
    // section("\n\n", 0, 0) keeps the text up to the first blank line: "Major Error\n\nadvice"
    // becomes "Major Error".
    for (const Shown& b : prompter.shown()) out.push_back({b.kind, b.text.section("\n\n", 0, 0)});
    return out;
  }
  // The context of the last run, as start-up left it.
  RunContext lastRun;
  // A fresh sequence for every run. Shutdown is called before Context is copied, so the context
  // must survive shut-down for lastRun to hold it.
  StartupResult Run(std::optional<QString> arg = std::nullopt) {
    StartupSequence s(view, hooks);
    const StartupResult r = s.Run(arg);
    s.Shutdown();
    lastRun = s.Context();
    return r;
  }
};

// With no data path, setup runs; because the hook returns true the run continues and then stops on
// the registry error, writing "ERROR" in place of a path.
TEST_F(StartupTest, NoDataPathRunsFirstTimeSetupThenStopsOnTheRegistryError) {
  EXPECT_EQ(Run(), StartupResult::Fatal);
  EXPECT_EQ(calls, std::vector<std::string>{"firstTimeSetup"});
  EXPECT_EQ(Headlines(), (Shows{{BoxKind::Error, "Registry Error - Data Path Error"}}));
  EXPECT_TRUE(view.hidden);
  // "ERROR" is not recorded as a data directory: the next start offers setup again.
  EXPECT_EQ(Reg("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
  // A second start reaches first-time setup once more, because "ERROR" is not accepted as a
  // folder.
  calls.clear();
  Run();
  EXPECT_EQ(calls, std::vector<std::string>{"firstTimeSetup"});
}

// Setup returning false ends the run as Fatal without showing any box.
TEST_F(StartupTest, FirstTimeSetupThatStartsTheImportEndsTheProgramQuietly) {
  hooks.firstTimeSetup = [](bool) { return false; };
  EXPECT_EQ(Run(), StartupResult::Fatal);
  EXPECT_TRUE(prompter.shown().empty());
}

// The key without the 6 in its name marks an older installation. An empty value gives plain setup,
// and any folder in it gives the "(v5)" call.
TEST_F(StartupTest, AVersion5InstallationIsPassedToFirstTimeSetup) {
  for (const auto& [value, expected] : {std::pair<QString, const char*>{"", "firstTimeSetup"},
                                        std::pair<QString, const char*>{"/old/", "firstTimeSetup(v5)"}}) {
    KLVRegUtils::RegWriteString("HKLM", "Ledgerlark", "DataPath", true, value);
    SetDataPath("");
    calls.clear();
    Run();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), expected);
  }
}

// The folder is not a data set, so two plain boxes follow: the headline, then the path itself. No
// hook runs before the run ends.
TEST_F(StartupTest, AFolderWithoutTheMarkerFileEndsTheProgram) {
  const QString empty = QDir::tempPath() + "/ll_no_data_here/";
  SetDataPath(empty);
  EXPECT_EQ(Run(), StartupResult::Fatal);
  EXPECT_EQ(Headlines(), (Shows{{BoxKind::Plain, "Major Error - Set DataPath"}, {BoxKind::Plain, empty}}));
  EXPECT_TRUE(calls.empty());
}

// The folder given on the command line wins for this run only. The sequence adds the trailing "/"
// back, so the context and the view both show Dir(). The user's DataPath keeps the registry value,
// while the Installed key records the folder actually used.
TEST_F(StartupTest, DebugOverrideForThisRunOnly) {
  SetDataPath("/registry/dir/");
  const QString arg = Dir().chopped(1);  // without the trailing "/"
  EXPECT_EQ(Run(arg), StartupResult::Ready);
  EXPECT_EQ(prompter.shown(), (Shows{{BoxKind::Warning, "Debug Override - Datapath forced to: " + arg}}));
  EXPECT_EQ(lastRun.dataDir, Dir());
  EXPECT_EQ(view.dataDir, Dir());
  EXPECT_EQ(Reg("HKCU", "Ledgerlark6", "DataPath"), "/registry/dir/");
  EXPECT_EQ(Reg("HKCU", "Installed/Ledgerlark", "DataPath"), Dir());
}

// A working folder on the command line skips setup even with no settings. A folder that holds no
// data set still ends in setup, called once, and a Fatal result.
TEST_F(StartupTest, AFolderOnTheCommandLineOpensWithoutSetupOnAMachineWithoutSettings) {
  const QString arg = Dir().chopped(1);
  EXPECT_EQ(Run(arg), StartupResult::Ready);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "firstTimeSetup"), 0);
  EXPECT_EQ(lastRun.dataDir, Dir());
  // For this run only: the next start without it still offers setup.
  EXPECT_EQ(Reg("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
  // A folder that holds no data set leaves the choice to setup, as before.
  calls.clear();
  EXPECT_EQ(Run(QDir::tempPath() + "/ll_no_data_here/"), StartupResult::Fatal);
  EXPECT_EQ(calls, std::vector<std::string>{"firstTimeSetup"});
}

// The override box comes first, then the bad-path error, then the same two plain boxes as a
// missing marker file, in that order.
TEST_F(StartupTest, AWrongDebugPathIsReportedThenEndsAtTheMarkerTest) {
  SetDataPath(Dir());
  const QString wrong = QDir::tempPath() + "/ll_wrong_debug/";
  EXPECT_EQ(Run(wrong), StartupResult::Fatal);
  EXPECT_EQ(Headlines(), (Shows{{BoxKind::Warning, "Debug Override - Datapath forced to: " + wrong},
                                     {BoxKind::Error, "Debug path incorrect"},
                                     {BoxKind::Plain, "Major Error - Set DataPath"},
                                     {BoxKind::Plain, wrong}}));
}

// The data set records a "Version" of "6.1", which this program refuses. No hook runs, yet the
// version label already reads 6.120 because it is set before the check.
TEST_F(StartupTest, DataFilesOfAnotherVersionAreRefused) {
  Edit([](data::TDM& dm) { settingsDB::SetText(dm, "Version", "6.1"); });
  SetDataPath(Dir());
  EXPECT_EQ(Run(), StartupResult::Fatal);
  EXPECT_EQ(prompter.shown(), (Shows{{BoxKind::Error, "The version of the datafiles do not match this program."}}));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(view.version, "Version 6.120");  // the label is set before the version check
}

// The variable is removed straight after Run, so the wrong password does not carry into later
// tests. A single Error box is the whole outcome.
TEST_F(StartupTest, AWrongDatabasePasswordIsAMessageNotACrash) {
  SetDataPath(Dir());
  qputenv("LEDGERLARK_DB_PASSWORD", "not the password");
  const StartupResult r = Run();
  qunsetenv("LEDGERLARK_DB_PASSWORD");
  EXPECT_EQ(r, StartupResult::Fatal);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, BoxKind::Error);
}

// The inner block ends the sequence's life before the second Run. The expected list leaves out
// firstTimeSetup, login and tableUpgrade: a recorded data path, no required login and no older
// build mean none of them run. The view reads "N/A" and "admin" when no login happens.
TEST_F(StartupTest, ANewDataSetStartsAndShutsDown) {
  SetDataPath(Dir());
  {
    StartupSequence s(view, hooks);
    ASSERT_EQ(s.Run(std::nullopt), StartupResult::Ready);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"updateAccounts", "financialYearStart", "generateReminders",
                                               "loadReminderDisplay", "rebuildCostCodeCache", "archiveIfDue",
                                               "loadBalanceWatch", "loadFavourites"}));
    EXPECT_EQ(view.version, "Version 6.120");
    EXPECT_TRUE(view.date.startsWith("Date: "));
    EXPECT_EQ(view.user, "N/A");
    EXPECT_EQ(view.level, "admin");
    EXPECT_FALSE(view.hidden);
    EXPECT_EQ(settingsDB::GetText(*s.DataModule(), "Software"), "Bank");
    EXPECT_EQ(Reg("HKLM", "Ledgerlark6", "Version"), "6.1");
    EXPECT_EQ(Reg("HKLM", "Ledgerlark6", "MainBuild"), "6120");
    EXPECT_EQ(Reg("HKCU", "Ledgerlark6", "DataPath"), Dir());
    EXPECT_EQ(Reg("HKCU", "Installed/Ledgerlark", "Application"), "Ledgerlark");
    EXPECT_EQ(Reg("HKCU", "Installed/Ledgerlark", "Version"), "6120");
    EXPECT_EQ(Reg("HKCU", "Installed/Ledgerlark", "EXEPath"), s.Context().programDir);
    ASSERT_TRUE(s.CacheModule());
    EXPECT_TRUE(s.CacheModule()->Table("TFriendlyAccounts").Exists());
    EXPECT_TRUE(s.CacheModule()->Table("TCacheReminders").Active());
    // Shutdown releases both the cache module and the data module; a second call finds nothing to
    // release.
    s.Shutdown();
    EXPECT_FALSE(s.CacheModule());
    EXPECT_FALSE(s.DataModule());
    s.Shutdown();  // twice is harmless
  }
  // A second start on the same data set: nothing is asked again.
  calls.clear();
  // The second start on the same data set must show no box: nothing set up on the first start is
  // asked for again.
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_TRUE(prompter.shown().empty());
}

// Only a stored build that reads as a number below 6120 starts an upgrade: missing, "abc", "6120"
// and "7000" do not, while "6110" does. Every case ends with 6120 recorded, either from the hook
// or from start-up.
TEST_F(StartupTest, UpgradeCheckAgainstMainBuild) {
  SetDataPath(Dir());
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"abc", false}, {"6110", true}, {"6120", false}, {"7000", false}};
  for (const auto& [stored, upgrade] : cases) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    // A null entry deletes the value, to cover a machine that never recorded a build.
    if (stored) KLVRegUtils::RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, stored);
    else registry::DeleteValue(registry::Root::LocalMachine, "SOFTWARE/Marrowfen Software/Ledgerlark6", "MainBuild");
    calls.clear();
    // The prompter is cleared for each pass, so the box check sees only this run's boxes.
    prompter.clear();
    EXPECT_EQ(Run(), StartupResult::Ready);
    const bool ran = std::find(calls.begin(), calls.end(), "tableUpgrade from 6110") != calls.end();
    EXPECT_EQ(ran, upgrade);
    EXPECT_EQ(prompter.shown(), (upgrade ? Shows{{BoxKind::Warning, "Table upgrade required"}} : Shows{}));
    EXPECT_EQ(Reg("HKLM", "Ledgerlark6", "MainBuild"), "6120");
  }
}

// A data set converted by carrydown ("Version" 6.0) is upgraded from its own
// build whatever the machine recorded: first-time setup starts carrydown
// before any build is recorded.
TEST_F(StartupTest, AConvertedDataSetIsUpgradedWhateverTheRecordedBuild) {
  // "Version" 6.0 gives an upgrade from 6000 in every pass. The hook updates only the registry,
  // not the data set, so the version check ends each run as Fatal.
  SetDataPath(Dir());
  Edit([](data::TDM& dm) { settingsDB::SetText(dm, "Version", "6.0"); });
  for (const char* stored : {static_cast<const char*>(nullptr), "6120", "6110"}) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    if (stored) KLVRegUtils::RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, stored);
    else registry::DeleteValue(registry::Root::LocalMachine, "SOFTWARE/Marrowfen Software/Ledgerlark6", "MainBuild");
    calls.clear();
    // The upgrade hook here changes nothing, so the version check then ends the run.
    EXPECT_EQ(Run(), StartupResult::Fatal);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "tableUpgrade from 6000"), calls.end());
  }
}

// An upgrade that fails leaves the recorded build as it was, so the next
// start tries again.
TEST_F(StartupTest, AFailedUpgradeIsTriedAgainAtTheNextStart) {
  // This hook writes no build, so each of the two starts runs it exactly once and 6110 stays
  // recorded.
  SetDataPath(Dir());
  hooks.tableUpgrade = [this](int) { calls.push_back("failed upgrade"); };
  KLVRegUtils::RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, "6110");
  for (int start = 0; start < 2; ++start) {
    calls.clear();
    Run();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "failed upgrade"), 1);
    EXPECT_EQ(Reg("HKLM", "Ledgerlark6", "MainBuild"), "6110");
  }
}

// The third field of the login outcome marks a missing security answer. Start-up then shows an
// Info box and calls changeSecurityQuestion as the very last step.
TEST_F(StartupTest, ALoginWithoutASecurityAnswerAsksForOneAtTheEnd) {
  SetDataPath(Dir());
  hooks.login = [] { return LoginOutcome{"carol", "norm", true}; };
  hooks.changeSecurityQuestion = [this] { calls.push_back("changeSecurityQuestion"); };
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_EQ(calls.back(), "changeSecurityQuestion");
  EXPECT_EQ(prompter.shown(),
            (Shows{{BoxKind::Info, "You need to set a security question and answer for this login ID"}}));
  EXPECT_EQ(lastRun.currentUser, "carol");
  EXPECT_TRUE(lastRun.securityQuestionMissing);
}

// Login comes after updateAccounts. A failed login still puts the name into the user field before
// the run ends.
TEST_F(StartupTest, LoginFailureEndsTheProgram) {
  SetDataPath(Dir());
  hooks.login = [this] {
    calls.push_back("login");
    return LoginOutcome{"fred", "fail"};
  };
  EXPECT_EQ(Run(), StartupResult::Fatal);
  EXPECT_EQ(calls, (std::vector<std::string>{"updateAccounts", "login"}));
  EXPECT_EQ(view.user, "fred");
  // Without a required login the window is not shown.
  Edit([](data::TDM& dm) { settingsDB::SetBool(dm, "security", false); });
  calls.clear();
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "login"), 0);
  EXPECT_EQ(view.user, "N/A");
}

TEST_F(StartupTest, FinancialYearStartMonthFromTheTransactionCount) {
  // The data set was made with an empty start month. With five transactions in the data set,
  // start-up stores "April" itself and never calls the financialYearStart hook, which the new
  // empty data set in the earlier test does call.
  SetDataPath(Dir());
  Edit([](data::TDM& dm) {
    engine::TTblTable& t = dm.Table("TTransact");
    t.Open();
    for (int i = 0; i < 5; ++i) {
      t.Append();
      t.FieldByName("AcCode").SetAsInteger(1);
      t.Post();
    }
    t.Close();
  });
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "financialYearStart"), 0);
  Edit([](data::TDM& dm) { EXPECT_EQ(settingsDB::GetText(dm, "finmonth"), "April"); });
}

// The build number is split after its first digit: 6120 becomes "6.120".
TEST(StartupLabel, VersionText) { EXPECT_EQ(VersionLabel(6120), "Version 6.120"); }

}  // namespace

namespace {

// Holds the write lock of every database file, as a second copy of the
// program would.
struct OtherCopy {
  // Holds the descriptors of the files it managed to lock; the locks last until the destructor
  // closes them.
  std::vector<int> fds;
  explicit OtherCopy(const QString& dir) {
    // Tries every .sdb file in the folder, keeping a descriptor only when the exclusive,
    // non-blocking flock succeeds.
    for (const QFileInfo& f : QDir(dir).entryInfoList({"*.sdb"}, QDir::Files)) {
      const int fd = ::open(QFile::encodeName(f.filePath()).constData(), O_RDWR);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) fds.push_back(fd);
    }
  }
  ~OtherCopy() {
    for (int fd : fds) ::close(fd);
  }
};

}  // namespace

// Each case spoils a fresh data set in its own way. The snapshot is taken after that damage, so it
// checks only that start-up itself writes nothing. Each case must give exactly one Error box
// naming the problem.
TEST_F(StartupTest, AFailedStartChangesNoDataFile) {
  struct Case {
    const char* what;
    std::function<void(const QString& dir)> spoil;
    const char* expectedInMessage;
  };
  const std::vector<Case> cases = {
      {"missing file", [](const QString& d) { QFile::remove(d + "Transactions.sdb"); },
       "lacks the database file Transactions.sdb"},
      {"two missing files",
       [](const QString& d) {
         QFile::remove(d + "Archive.sdb");
         QFile::remove(d + "History.sdb");
       },
       "lacks the database files Archive.sdb, History.sdb"},
      {"damaged file",
       [](const QString& d) {
         QFile f(d + "Accounts.sdb");
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         // The file is opened without truncating, so these 512 bytes overwrite its start in place.
         f.write(QByteArray(512, '\x5a'));
       },
       "Accounts.sdb"},
      {"wrong password", [](const QString&) { qputenv("LEDGERLARK_DB_PASSWORD", "not the password"); },
       "Lookups.sdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::DataSet set{true, "April"};
    const QString dir = QString::fromStdString(set.Path());
    c.spoil(dir);
    const auto before = fixture::FolderFiles(dir);
    SetDataPath(dir);
    prompter.clear();
    EXPECT_EQ(Run(), StartupResult::Fatal);
    // Cleared after every pass, so only the password case runs with the wrong password.
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].kind, BoxKind::Error);
    EXPECT_TRUE(prompter.shown()[0].text.contains(c.expectedInMessage)) << prompter.shown()[0].text.toStdString();
    EXPECT_TRUE(fixture::FolderFiles(dir) == before);
  }
}

// With all eight database files locked by the other copy, start-up shows one read-only warning and
// skips due processing and the start-month step. No file in the folder changes.
TEST_F(StartupTest, ADataSetOpenInAnotherCopyOpensReadOnlyAndIsNotWritten) {
  fixture::DataSet set{true, ""};  // no start month: a writing start would store one
  const QString dir = QString::fromStdString(set.Path());
  SetDataPath(dir);
  const auto before = fixture::FolderFiles(dir);
  OtherCopy other(dir);
  ASSERT_EQ(other.fds.size(), 8u);
  EXPECT_EQ(Run(), StartupResult::Ready);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, BoxKind::Warning);
  EXPECT_TRUE(prompter.shown()[0].text.contains("opened read-only"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateAccounts"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "financialYearStart"), 0);
  EXPECT_TRUE(fixture::FolderFiles(dir) == before);
}

namespace {

// Books that disagree with the rows of a new data set (which has none): the
// sample account's balance, and January and the year of every cost code row
// (three rows), seven lines in all.
void KnockOffTheBooks(data::TDM& dm, bool costCodes) {
  // Sets account 1's balance to 3 units with no transactions behind it. With `costCodes` false it
  // stops here, which gives exactly one problem.
  data::UpdateAccountBalance(dm, 1, Money::FromUnits(3));
  if (!costCodes) return;
  data::TableHandle t(dm, data::costcode::kObject);
  t->Open();
  // Each cost code row gets two wrong figures; three rows plus the balance make the seven
  // problems.
  for (t->First(); !t->Eof(); t->Next()) {
    t->Edit();
    t->FieldByName("Jan").SetAsMoney(Money::FromUnits(1));
    t->FieldByName("YearActual").SetAsMoney(Money::FromUnits(1));
    t->Post();
  }
}

}  // namespace

// Begin leaves the marker of a run that never ended. The updateAccounts hook counts the boxes
// already shown, which proves the check box and the rebuild box both come before due processing.
// Of seven problems, five are listed and the rest read "... and 2 more".
TEST_F(StartupTest, AfterAnUncleanEndTheBooksAreCheckedBeforeDueProcessingAndRebuiltOnRequest) {
  SetDataPath(Dir());
  Edit([](data::TDM& dm) { KnockOffTheBooks(dm, true); });
  RunMarker(Dir()).Begin();  // a run that never ended
  size_t boxesBeforeDueProcessing = 99;
  hooks.updateAccounts = [&] { boxesBeforeDueProcessing = prompter.shown().size(); };
  prompter.AddAnswers({Answer::Yes});
  EXPECT_EQ(Run(), StartupResult::Ready);
  ASSERT_EQ(prompter.shown().size(), 2u);
  EXPECT_EQ(boxesBeforeDueProcessing, 2u);
  const Shown& asked = prompter.shown()[0];
  EXPECT_EQ(asked.kind, BoxKind::Confirm);
  EXPECT_TRUE(asked.text.contains("found 7 problems:\n\n- Account Sample Account: the balance is 3.00, its "
                                  "transactions add up to 0.00\n- Cost code Car, "))
      << asked.text.toStdString();
  EXPECT_TRUE(asked.text.contains("\n... and 2 more.\n\n")) << asked.text.toStdString();
  EXPECT_EQ(prompter.shown()[1],
            (Shown{BoxKind::Info, "The balances of 1 accounts and the totals of 3 cost code rows have been rebuilt "
                                  "from the transactions."}));
  // After the rebuild, a fresh check finds no problems and the balance is back to zero.
  Edit([](data::TDM& dm) {
    EXPECT_EQ(ledger::DataSetCheck(dm).Run().problems, std::vector<QString>{});
    EXPECT_EQ(data::FindAccountByCode(dm, 1)->balance, Money());
  });
  // The run ended cleanly: the next start asks nothing.
  EXPECT_FALSE(QFile::exists(Dir() + kRunMarkerFile));
  prompter.clear();
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_TRUE(prompter.shown().empty());
}

// After an unclean end with sound books, no box is shown. With one wrong balance and the answer
// No, nothing is rebuilt and due processing still runs once. The following clean start asks
// nothing, even though the balance is still wrong.
TEST_F(StartupTest, AfterAnUncleanEndNoCarriesOnAndSoundBooksAskNothing) {
  SetDataPath(Dir());
  RunMarker(Dir()).Begin();
  EXPECT_EQ(Run(), StartupResult::Ready);  // nothing to find
  EXPECT_TRUE(prompter.shown().empty());

  Edit([](data::TDM& dm) { KnockOffTheBooks(dm, false); });
  RunMarker(Dir()).Begin();
  calls.clear();
  prompter.AddAnswers({Answer::No});
  EXPECT_EQ(Run(), StartupResult::Ready);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_TRUE(prompter.shown()[0].text.contains("found 1 problem:\n\n- Account Sample Account"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateAccounts"), 1);
  Edit([](data::TDM& dm) { EXPECT_EQ(data::FindAccountByCode(dm, 1)->balance, Money::FromUnits(3)); });
  prompter.clear();
  EXPECT_EQ(Run(), StartupResult::Ready);
  EXPECT_TRUE(prompter.shown().empty());
}

// The marker and the wrong balance belong to the copy that writes. A read-only start shows only
// the read-only box, runs no check, and leaves every file, the marker included, exactly as it was.
TEST_F(StartupTest, AReadOnlyCopyNeitherChecksNorTouchesTheMarkOfTheCopyThatWrites) {
  fixture::DataSet set{true, "April"};
  const QString dir = QString::fromStdString(set.Path());
  SetDataPath(dir);
  set.Bind();
  KnockOffTheBooks(*set.dm, false);
  set.dm.reset();
  RunMarker(dir).Begin();  // the copy that writes
  OtherCopy other(dir);
  const auto before = fixture::FolderFiles(dir);
  EXPECT_EQ(Run(), StartupResult::Ready);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_TRUE(prompter.shown()[0].text.contains("opened read-only"));
  EXPECT_TRUE(fixture::FolderFiles(dir) == before);
}

namespace {

// Answers every box; the one whose text begins with `trigger` gets a SIGTERM
// while it waits, as a session logout or `timeout` sends it.
struct SignalAtBox : Prompter {
  // With an empty trigger no box raises the signal. Every box is answered No, and the destructor
  // puts the previous prompter back.
  QString trigger;
  Prompter* previous;
  explicit SignalAtBox(const char* t) : trigger(t ? t : ""), previous(SetPrompter(this)) {}
  ~SignalAtBox() override { SetPrompter(previous); }
  Answer Ask(BoxKind, const QString& text) override {
    if (!trigger.isEmpty() && text.startsWith(trigger)) ::raise(SIGTERM);
    return Answer::No;
  }
};

}  // namespace

// A stop signal while a start-up box or window waits: the box closes without
// effect, no later step begins, and nothing is written after the signal.
TEST_F(StartupTest, AStopSignalWhileABoxWaitsLetsNoLaterStepBegin) {
  // The stop signals are installed first, so the raised SIGTERM becomes a stop request that
  // StopRequested reports afterwards.
  InstallStopSignals();
  const struct {
    const char* what;
    const char* box;          // the box that waits when the signal comes
    bool windowSignals;       // else the due-processing window does
    bool debugOverride;
    const char* mainBuild;
    std::vector<std::string> calls;
    bool nothingWritten;
  } cases[] = {
      {"the upgrade box", "Table upgrade required", false, false, "6110", {}, true},
      {"the data path override box", "Debug Override", false, true, "6110", {}, true},
      {"the due processing window", nullptr, true, false, "6120", {"updateAccounts"}, false},
  };
  // The upgrade case records build 6110 so its box appears; the window case records 6120 so no
  // upgrade box comes before updateAccounts. A build still unchanged afterwards shows the upgrade
  // never ran.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetDataPath(Dir());
    KLVRegUtils::RegWriteString("HKLM", "Ledgerlark6", "MainBuild", true, c.mainBuild);
    calls.clear();
    // The lambda holds `c` by reference; that is fine because the hook is only used within this
    // pass.
    hooks.updateAccounts = [this, &c] {
      calls.push_back("updateAccounts");
      if (c.windowSignals) ::raise(SIGTERM);
    };
    SignalAtBox boxes(c.box);
    const auto before = fixture::FolderFiles(Dir());
    const StartupResult r = Run(c.debugOverride ? std::optional<QString>(Dir()) : std::nullopt);
    // The flag is read and then cleared, so the next pass starts with no stop request pending.
    const bool stopped = StopRequested();
    ClearStopRequest();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(r, StartupResult::Stopped);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Reg("HKLM", "Ledgerlark6", "MainBuild"), c.mainBuild);
    // Only the cases that stop at a box promise an unchanged folder; in the window case, due
    // processing has already begun.
    if (c.nothingWritten) {
      EXPECT_TRUE(fixture::FolderFiles(Dir()) == before);
    }
  }
}

}  // namespace startup_startup_test
