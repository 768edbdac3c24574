// A backup taken while another process posts into the data set is a data set
// of its own whose books agree with its rows; a folder that holds a data set
// file already is refused and left as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/qt/secrets.h"
#include "common/qt/scripted_prompter.h"
#include "common/qt/text_qt.h"
#include "data/src/dataset_backup.h"
#include "data/src/transaction_table.h"
#include "ledger/src/check/dataset_check.h"
#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/check/mixed_postings.h"
#include "tests/ledger/ledger_fixture.h"

namespace check_backup_test {

using namespace lark;
using namespace lark::ledger;
namespace fs = std::filesystem;

namespace {

void PostForever(const std::string& dir) {
  ScriptedPrompter prompter;
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  PostingEngine engine(dm, nullptr);
  for (int i = 0;; ++i) fixture::PostMixed(engine, i);
}

// A child never returns into the test.
[[noreturn]] void PostUntilKilled(const std::string& dir) {
  try {
    PostForever(dir);
  } catch (...) {
  }
  _exit(2);
}

std::string Password() { return QStringToWin1252(DatabasePassword()); }

// Kills and reaps the posting child however the test ends: a failed
// assertion must not leave it running, holding the test's output open.
struct KilledAtEnd {
  pid_t pid;
  bool stopped = false;
  void Stop() {
    if (stopped) return;
    stopped = true;
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  ~KilledAtEnd() { Stop(); }
};

std::vector<QString> ProblemsOf(const std::string& dir) {
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  return DataSetCheck(dm).Run().problems;
}

}  // namespace

TEST(Backup, ACopyTakenWhileAnotherProcessPostsIsWholeAndChecked) {
  fixture::LedgerData data("April");
  data.AddAccount("Alpha", Money(), 2);
  data.AddAccount("Beta", Money(), 3);
  data.AddCostCode("Fuel", "2024/2025");
  const std::string dir = data.ds.Path();
  data.ds.dm.reset();
  const pid_t child = fork();
  if (child == 0) PostUntilKilled(dir);
  KilledAtEnd poster{child};
  QTemporaryDir backups;
  size_t rows = 0;
  for (int k = 0; k < 4; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::string dest = backups.path().toStdString() + "/b" + std::to_string(k) + "/";
    const data::BackupResult r = data::BackUpDataSet(dir, dest, Password());
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    ASSERT_TRUE(r.ok);
    for (const QString& p : ProblemsOf(dest)) ADD_FAILURE() << "backup " << k << ": " << p.toStdString();
    data::TDM copy;
    copy.BindDatabases(dest);
    copy.OpenDatabases();
    const size_t now = data::Transactions(copy).size();
    EXPECT_GE(now, rows);
    rows = now;
  }
  poster.Stop();
  EXPECT_GT(rows, 0u);
  EXPECT_TRUE(ProblemsOf(dir).empty());
}

TEST(Backup, AFolderHoldingADataSetFileIsRefusedAndLeftAlone) {
  fixture::LedgerData data("April");
  const std::string dir = data.ds.Path();
  QTemporaryDir dest;
  const std::string there = dest.path().toStdString() + "/";
  {
    std::FILE* f = std::fopen((there + "Accounts.sdb").c_str(), "w");
    std::fputs("mine", f);
    std::fclose(f);
  }
  const data::BackupResult r = data::BackUpDataSet(dir, there, Password());
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.problems.empty());
  EXPECT_NE(r.problems[0].find("Accounts.sdb"), std::string::npos);
  EXPECT_EQ(fs::file_size(there + "Accounts.sdb"), 4u);
  EXPECT_FALSE(fs::exists(there + "Lookups.sdb"));
  EXPECT_FALSE(data::BackUpDataSet(dir, dir, Password()).ok);
}

}  // namespace check_backup_test
