// Restore Data Set over a data set left with journals and a commit log: the
// folder then holds the backup's books and the replaced files are kept
// byte for byte beside it; a backup that lacks a file or a data set in use
// is refused with the folder as it was; a restore killed at any write of its
// copy or after any step that reached the disk leaves the old data set or
// the restored one, whole, and the old files kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/qt/scripted_prompter.h"
#include "common/qt/secrets.h"
#include "common/qt/text_qt.h"
#include "data/src/dataset_backup.h"
#include "ledger/src/posting/posting_engine.h"
#include "services/src/restore/restore_data_set.h"
#include "tests/engine/support/io_faults.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/books.h"
#include "tests/support/folder_files.h"

namespace restore_restore_data_set_test {

using namespace lark;
namespace fs = std::filesystem;

namespace {

const TDateTime kNow = 46005.5;  // noon

std::string Password() { return QStringToWin1252(DatabasePassword()); }

void Deposit(data::TDM& dm, int amount) {
  ledger::PostingEngine engine(dm, nullptr);
  ledger::PostingRequest r;
  r.ac_name = "Alpha";
  r.amount = fixture::Units(amount);
  r.details = "Pay";
  r.cost_code = "Fuel";
  r.tran_type = "Paid In";
  r.tran_date = fixture::Day(2024, 6, 10);
  engine.PostDeposit(r);
}

// A backup, then a data set that moved on from it and was left by a process
// that ended without closing it (journals and commit log in the folder).
struct Restorable {
  QTemporaryDir root;
  std::string backup, pristine;
  std::string oldBooks, backupBooks;
  std::map<QString, QByteArray> oldFiles;

  Restorable() {
    fixture::LedgerData data("April");
    data.AddAccount("Alpha", Money(), 2);
    data.AddCostCode("Fuel", "2024/2025");
    Deposit(data.dm, 10);
    const std::string dir = data.ds.Path();
    data.ds.dm.reset();
    backup = Base() + "backup/";
    EXPECT_TRUE(data::BackUpDataSet(dir, backup, Password()).ok);
    const pid_t child = fork();
    if (child == 0) {
      ScriptedPrompter prompter;
      data::TDM dm;
      dm.BindDatabases(dir);
      dm.OpenDatabases();
      Deposit(dm, 20);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(fs::exists(dir + "Accounts.sdb-journal"));
    pristine = Base() + "pristine/";
    fs::copy(dir, pristine);
    std::ofstream(pristine + "report.htm") << "<p>kept</p>";
    oldFiles = fixture::FolderFiles(QString::fromStdString(pristine));
    oldBooks = BooksOfCopy(pristine);
    backupBooks = BooksOfCopy(backup);
    EXPECT_NE(oldBooks, backupBooks);
  }
  std::string Base() const { return root.path().toStdString() + "/"; }
  // A fresh data folder for one case, as the data set was left.
  std::string DataFolder(const std::string& name) {
    const std::string dir = Base() + name;
    fs::copy(pristine, dir);
    return dir;
  }
  // The books a folder opens to, without changing it.
  std::string BooksOfCopy(const std::string& dir) {
    const std::string copy = Base() + "look";
    fs::remove_all(copy);
    fs::copy(dir, copy);
    const std::string books = fixture::BooksOf(copy + "/");
    fs::remove_all(copy);
    return books;
  }
  // The folders beside `dir` that hold the replaced files.
  std::vector<std::string> KeptBeside(const std::string& dir) {
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(Base())) {
      const std::string n = e.path().filename().string();
      if (n.rfind(fs::path(dir).filename().string() + " ", 0) == 0) kept.push_back(e.path().string());
    }
    return kept;
  }
};

}  // namespace

TEST(RestoreDataSet, ReplacesTheDataSetAndKeepsTheReplacedFiles) {
  ScriptedPrompter prompter;
  Restorable r;
  const std::string dir = r.DataFolder("data");
  const services::RestoreResult result = services::RestoreDataSet(r.backup, dir, Password(), kNow);
  ASSERT_TRUE(result.restored) << services::RestoreReport(result, "b", "d").toStdString();
  EXPECT_EQ(result.keptIn.toStdString(), r.Base() + "data replaced 2025-12-14 12-00-00");
  EXPECT_EQ(fixture::FolderFiles(result.keptIn), r.oldFiles);
  EXPECT_EQ(r.BooksOfCopy(dir), r.backupBooks);
  EXPECT_TRUE(fs::exists(dir + "/report.htm"));
  EXPECT_FALSE(fs::exists(dir + "/DataSet.commits"));
  EXPECT_TRUE(services::RestoreReport(result, "B", "D").contains(result.keptIn));
}

TEST(RestoreDataSet, RefusesAndChangesNothing) {
  ScriptedPrompter prompter;
  Restorable r;
  const struct {
    const char* what;
    std::function<void(const std::string& dir, std::string& backup)> arrange;
    const char* says;
  } cases[] = {
      {"a backup without one of its files",
       [&](const std::string&, std::string& backup) {
         backup = r.Base() + "partial/";
         fs::copy(r.backup, backup);
         fs::remove(backup + "Transactions.sdb");
       },
       "it lacks Transactions.sdb"},
      {"the data folder as the backup", [](const std::string& dir, std::string& backup) { backup = dir; },
       "is the data folder itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = r.DataFolder(std::string("refused ") + c.what);
    std::string backup = r.backup;
    c.arrange(dir, backup);
    const services::RestoreResult result = services::RestoreDataSet(backup, dir, Password(), kNow);
    EXPECT_FALSE(result.restored);
    ASSERT_FALSE(result.problems.empty());
    EXPECT_TRUE(result.problems.front().contains(c.says)) << result.problems.front().toStdString();
    EXPECT_EQ(fixture::FolderFiles(QString::fromStdString(dir)), r.oldFiles);
    EXPECT_TRUE(r.KeptBeside(dir).empty());
  }
  // A data set another program holds open for writing.
  const std::string dir = r.DataFolder("in use");
  const int fd = ::open((dir + "/Accounts.sdb").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const services::RestoreResult result = services::RestoreDataSet(r.backup, dir, Password(), kNow);
  ::close(fd);
  EXPECT_FALSE(result.restored);
  ASSERT_FALSE(result.problems.empty());
  EXPECT_TRUE(result.problems.front().contains("is open in a program")) << result.problems.front().toStdString();
  EXPECT_EQ(fixture::FolderFiles(QString::fromStdString(dir)), r.oldFiles);
}

TEST(RestoreDataSet, KilledAnywhereLeavesTheOldDataSetOrTheRestoredOneWhole) {
  ScriptedPrompter prompter;
  Restorable r;
  struct Kill {
    std::string name;
    int write = 0;             // the write cut short, or
    const char* step = nullptr;  // the step after which the run ends
  };
  std::vector<Kill> kills;
  for (int k = 1; k <= 8; ++k) kills.push_back({"write " + std::to_string(k), k});
  for (const char* s : {"copied", "checked", "exchanged", "kept"}) kills.push_back({std::string("after ") + s, 0, s});
  bool sawOld = false, sawRestored = false;
  for (size_t i = 0; i < kills.size(); ++i) {
    const Kill& kill = kills[i];
    SCOPED_TRACE(kill.name);
    const std::string dir = r.DataFolder("kill" + std::to_string(i));
    const pid_t child = fork();
    if (child == 0) {
      if (kill.write) fixture::KillAtWrite(kill.write);
      services::RestoreDataSet(r.backup, dir, Password(), kNow, [&](const char* step) {
        if (kill.step && std::strcmp(step, kill.step) == 0) _exit(0);
      });
      _exit(kill.write ? 3 : 0);  // a write kill must have landed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << status;
    const std::string books = r.BooksOfCopy(dir);
    if (books == r.oldBooks) {
      sawOld = true;
      continue;
    }
    EXPECT_EQ(books, r.backupBooks);
    sawRestored = true;
    // The replaced files are kept, every byte.
    const std::vector<std::string> kept = r.KeptBeside(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fixture::FolderFiles(QString::fromStdString(kept[0])), r.oldFiles);
  }
  EXPECT_TRUE(sawOld && sawRestored);
}

}  // namespace restore_restore_data_set_test
