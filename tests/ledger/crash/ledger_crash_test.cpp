// A process posting as a user would (deposits, withdrawals, transfers,
// multiple entries, foreign postings, cost code renames and merges,
// corrections and deletions, then due standing instructions) is killed at a
// random moment; the data set it leaves must pass the data set check every
// time: balances and cost code totals agree with the rows, no transfer has
// one leg, no occurrence is posted twice or lost with its due date moved on.
// LL_LEDGER_KILLS=1000 runs a thousand kills instead of the default few.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "common/qt/run_context.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/account_table.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/transaction_table.h"
#include "ledger/src/automatic/auto_due_processing.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/check/dataset_check.h"
#include "ledger/sample/sample_activity.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_instructions.h"
#include "tests/support/killed_runs.h"

namespace crash_ledger_crash_test {

using namespace lark;
using namespace lark::ledger;
namespace fs = std::filesystem;

namespace {

TDateTime LastDay() { return *EncodeDate(2026, 11, 30); }

// What the child does until it is killed: every posting its own whole
// operation, then the due instructions of the next few weeks.
void PostAsAUser(const std::string& dir, uint64_t seed) {
  const TDateTime kLastDay = LastDay();
  ScriptedPrompter prompter;
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  SampleOptions options;
  options.transactions = 120;
  options.seed = seed;
  options.lastDay = kLastDay;
  options.postingsPerCommit = 1;
  FillSampleData(dm, options);
  RunSampleActivity(dm, seed, kLastDay, 400);
  AddSampleInstructions(dm, seed, kLastDay - 60);
  for (int week = 0; week < 9; ++week) ProcessDueInstructions(dm, NewRunContext(), kLastDay - 56 + 7 * week);
}

// A child never returns into the test: its exit code says how it ended.
[[noreturn]] void PostUntilKilled(const std::string& dir, uint64_t seed) {
  try {
    PostAsAUser(dir, seed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "posting process: %s\n", e.what());
    _exit(2);
  } catch (...) {
    _exit(3);
  }
  _exit(0);
}

std::vector<QString> Problems(const std::string& dir) {
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  DataSetCheck check(dm);
  std::vector<QString> p = check.Run().problems;
  for (engine::TTblDatabase* db : dm.AllDatabases())
    for (const std::string& s : db->CheckStorage()) p.push_back(QString::fromStdString(s));
  return p;
}

}  // namespace

TEST(LedgerCrash, AKilledPostingProcessLeavesBooksThatAgreeWithTheRows) {
  const int kills = qEnvironmentVariableIntValue("LL_LEDGER_KILLS") > 0 ? qEnvironmentVariableIntValue("LL_LEDGER_KILLS")
                                                                         : 12;
  QTemporaryDir config, root;
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  qunsetenv("LEDGERLARK_DB_PASSWORD");
  const std::string fresh = root.path().toStdString() + "/fresh/";
  std::string error;
  ASSERT_TRUE(data::MakeNewDataset(fresh, "April", &error)) << error;

  // How long a whole run takes, so that kills spread over all of it.
  const std::string timed = root.path().toStdString() + "/timed/";
  const auto span = fixture::TimeWholeRun(fresh, timed, [](const std::string& d) { PostUntilKilled(d, 1); });
  for (const QString& p : Problems(timed)) ADD_FAILURE() << "after a whole run: " << p.toStdString();

  std::mt19937_64 rnd(20261214);
  int killedInside = 0;
  for (int i = 0; i < kills; ++i) {
    const std::string dir = root.path().toStdString() + "/run" + std::to_string(i) + "/";
    const uint64_t seed = 1 + uint64_t(i) % 5;
    killedInside += fixture::KillRunAfter(fresh, dir, [seed](const std::string& d) { PostUntilKilled(d, seed); },
                                          std::chrono::microseconds(rnd() % uint64_t(span.count())));
    const std::vector<QString> problems = Problems(dir);
    for (const QString& p : problems) ADD_FAILURE() << "kill " << i << ": " << p.toStdString();
    if (!problems.empty()) break;
    fs::remove_all(dir);
  }
  std::printf("ledger crash: %d kills, %d of them inside the run (a whole run takes %.2f s)\n", kills, killedInside,
              double(span.count()) / 1e6);
  EXPECT_GT(killedInside, 0);
}

}  // namespace crash_ledger_crash_test
