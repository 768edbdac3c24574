// Times the program's postings, its start-up posting of due instructions and
// its start on the cached sample data sets of 1,000 and 100,000 transactions
// (bench_samples.h). Deposits and transfers go through PostingEngine, which
// opens the tables of each step and closes them again on encrypted database
// files, as the windows do; the ratio of their medians at the two sizes is
// the posting growth, which should stay at most 1.5. Due processing posts
// 200 weekly instructions, each 20 weeks behind, and should take under a
// second. The start-up time runs `ledgerlark --quit-when-ready` offscreen on
// the large data set with the login switched off and a warm cache, and takes
// the median after one warm-up. The clock runs until the process ends, so
// closing the program counts too; it should stay under 0.4 seconds. The data
// set check, which start-up runs after a run that did not end cleanly, reads
// the large data set through a data module of its own each time, as a start
// does, and should take under 0.5 seconds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/qt/registry_store.h"
#include "common/qt/run_context.h"
#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/settings_db.h"
#include "common/qt/klv_reg_utils.h"
#include "data/src/account_table.h"
#include "ledger/src/automatic/auto_due_processing.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/check/dataset_check.h"
#include "ledger/src/posting/posting_engine.h"
#include "bench/bench_samples.h"
#include "ledger/sample/sample_data.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace lark;

namespace {

using namespace lark::bench;

constexpr int kSmall = 1000;
constexpr int kLarge = 100000;
constexpr int kWarmUp = 3;
constexpr int kPostings = 41;
constexpr int kStarts = 5;
constexpr int kStartTimeoutSeconds = 120;

double MedianOf(const std::function<void()>& op) { return MedianTime(kWarmUp, kPostings, op); }

struct PostingTimes {
  double deposit = 0, transfer = 0;
};

// Deposits into and transfers between the sample's accounts, dated in the
// sample's last year, on a data module connected as the program connects it.
// Also switches the login off for the start-up runs.
PostingTimes TimePostings(const std::string& dir) {
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  settingsDB::SetBool(dm, "Security", false);
  ledger::PostingEngine engine(dm, nullptr);
  const TDateTime day = *EncodeDate(2025, 12, 15);
  PostingTimes r;
  r.deposit = MedianOf([&] {
    ledger::PostingRequest req;
    req.ac_name = "Everyday Current";
    req.amount = Money::FromUnits(25);
    req.details = "Corner Shop";
    req.cost_code = "Gifts";
    req.tran_type = "Paid In";
    req.tran_date = day;
    engine.PostDeposit(req);
  });
  r.transfer = MedianOf([&] {
    engine.PostTransfer({"Rainy Day Savings", "Everyday Current", Money::FromUnits(40), Money::FromUnits(40),
                         "Rainy Day Savings > Everyday Current", day});
  });
  return r;
}

constexpr int kDueInstructions = 200;
constexpr int kWeeksBehind = 20;

// Start-up processing of weekly credits and debits each kWeeksBehind weeks
// behind (a few thousand postings), as the program runs it before the login.
double TimeDueProcessing(const std::string& dir) {
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  const TDateTime today = *EncodeDate(2026, 1, 15);
  const auto account = data::FindAccountByName(dm, "Everyday Current");
  if (!account) throw std::runtime_error("the sample has no account \"Everyday Current\"");
  for (int i = 0; i < kDueInstructions; ++i) {
    ledger::AutoInstruction a;
    a.postStamp = today - 400 + i / 86400.0 * 60;  // distinct stamps, a minute apart
    a.acCode = account->code;
    a.details = QString("Weekly %1").arg(i);
    a.amount = Money::FromUnits(1 + i % 7);
    a.costCode = ledger::kNoCostCode;
    a.tranType = i % 2 ? "Standing Order" : "Paid In";
    a.tranDate = today - 7 * kWeeksBehind;
    a.startDate = a.tranDate;
    a.period = "Weekly";
    a.continuous = true;
    ledger::AppendInstruction(dm, i % 2 ? ledger::AutoKind::Debit : ledger::AutoKind::Credit, a);
  }
  KLVRegUtils::RegWriteDate("HKCU", "Ledgerlark6", "LastAcRun", today - 7 * kWeeksBehind);
  const Clock::time_point t0 = Clock::now();
  const ledger::DueRunReport r = ledger::ProcessDueInstructions(dm, NewRunContext(), today);
  const double seconds = Seconds(t0);
  // The start-up runs after this must not find a last run months ago.
  registry::DeleteKey(registry::Root::CurrentUser, "SOFTWARE/Marrowfen Software/Ledgerlark6/Date-LastAcRun");
  std::printf("due processing posted %d occurrences of %d weekly instructions %d weeks behind\n", r.postings,
              kDueInstructions, kWeeksBehind);
  return seconds;
}

constexpr int kChecks = 5;

// The median time of the data set check, each on a data module bound and
// connected afresh (connecting is not timed); `problems` gets what the last
// one found.
double TimeDataSetCheck(const std::string& dir, size_t& problems) {
  std::vector<double> times;
  for (int i = 0; i < kChecks; ++i) {
    data::TDM dm;
    dm.BindDatabases(dir);
    dm.OpenDatabases();
    const Clock::time_point t0 = Clock::now();
    problems = ledger::DataSetCheck(dm).Run().problems.size();
    times.push_back(Seconds(t0));
  }
  return Median(times);
}

// Seconds from spawning the program to its end, or a negative value when it
// failed or did not end in time. Its messages go to `log`.
double TimeOneStart(const std::string& log) {
  const std::string exe = LL_LEDGERLARK_EXE;
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("--quit-when-ready"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const Clock::time_point t0 = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Seconds(t0) > kStartTimeoutSeconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(500);
  }
  const double s = Seconds(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// The median start-up time after one warm-up run, or a negative value after
// showing the failed run's messages.
double TimeStartUp(const std::string& dir, const std::string& log) {
  if (!registry::WriteValue(registry::Root::CurrentUser, "SOFTWARE/Marrowfen Software/Ledgerlark6", "DataPath",
                            registry::Value::Text(QString::fromStdString(dir)), true))
    return -1;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<double> times;
  for (int i = 0; i <= kStarts; ++i) {
    const double s = TimeOneStart(log);
    if (s < 0) {
      std::ifstream in(log);
      std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
      return -1;
    }
    if (i > 0) times.push_back(s);
  }
  return Median(times);
}

}  // namespace

// "due" as the only argument runs the due processing alone (for profiling).
int main(int argc, char** argv) {
  const bool dueOnly = argc == 2 && std::string(argv[1]) == "due";
  return RunBench("bench_ledger", [&](const std::string& work) {
    if (dueOnly) {
      const double due = TimeDueProcessing(WorkingCopy(CachedSample(kLarge), work + "/due"));
      std::printf("due processing %.3f s (goal < 1, %d transactions)\n", due, kLarge);
      return 0;
    }
    const std::string small = WorkingCopy(CachedSample(kSmall), work);
    const std::string large = WorkingCopy(CachedSample(kLarge), work);

    const PostingTimes s = TimePostings(small);
    const PostingTimes l = TimePostings(large);
    std::printf("deposit  at %6d transactions: %.3f ms (median of %d)\n", kSmall, s.deposit * 1e3, kPostings);
    std::printf("transfer at %6d transactions: %.3f ms\n", kSmall, s.transfer * 1e3);
    std::printf("deposit  at %6d transactions: %.3f ms\n", kLarge, l.deposit * 1e3);
    std::printf("transfer at %6d transactions: %.3f ms\n", kLarge, l.transfer * 1e3);
    std::printf("deposit growth %.2f, transfer growth %.2f\n", l.deposit / s.deposit, l.transfer / s.transfer);
    std::printf("posting growth %.2f (goal <= 1.5)\n", (l.deposit + l.transfer) / (s.deposit + s.transfer));
    // A posting returns once it is durable, so the deposit's time is the
    // durable deposit's.
    std::printf("durable deposit %.3f ms (goal <= 1, at %d transactions)\n", l.deposit * 1e3, kLarge);
    std::fflush(stdout);

    size_t problems = 0;
    const double check = TimeDataSetCheck(large, problems);
    std::printf("data set check %.3f s (goal < 0.5, median of %d, %d transactions, %zu problems)\n", check, kChecks,
                kLarge, problems);
    std::fflush(stdout);

    const double due = TimeDueProcessing(WorkingCopy(CachedSample(kLarge), work + "/due"));
    std::printf("due processing %.3f s (goal < 1, %d transactions)\n", due, kLarge);
    std::fflush(stdout);

    const double start = TimeStartUp(large, work + "/ledgerlark.log");
    if (start < 0) {
      std::printf("start-up failed: %s did not reach its main window and end within %d s\n", LL_LEDGERLARK_EXE,
                  kStartTimeoutSeconds);
      return 1;
    }
    std::printf("start-up %.3f s (goal <= 0.4, median of %d after one warm-up, %d transactions)\n", start, kStarts,
                kLarge);
    return 0;
  });
}
