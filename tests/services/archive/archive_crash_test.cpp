// A process archiving is killed at moments spread over its whole run; after
// each kill every transaction is in exactly one of TTransact and
// TArchTransact and every account in exactly one of TAccounts and
// TArchAccounts, with AcTot and balances as before, and a second run
// finishes the work. The rows are counted by key, straight from the tables.
// LL_ARCHIVE_KILLS=500 runs five hundred kills instead of the default few.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "common/qt/scripted_prompter.h"
#include "ledger/src/check/dataset_check.h"
#include "services/src/archive/archive_form.h"
#include "services/src/archive/archive_utils.h"
#include "tests/support/killed_runs.h"
#include "tests/services/archive/archive_fixture.h"

namespace archive_archive_crash_test {

using namespace lark;
using fixture::Day;
namespace fs = std::filesystem;

namespace {

constexpr TDateTime kToday = 46000;  // 9 December 2025
constexpr int kRowsPerCommit = 7;

// A child never returns into the test: its exit code says how it ended.
[[noreturn]] void ArchiveUntilKilled(const std::string& dir) {
  try {
    ScriptedPrompter prompter;
    data::TDM dm;
    dm.BindDatabases(dir);
    dm.OpenDatabases();
    const services::ArchiveOutcome out = services::ArchiveRun(dm, kToday, kRowsPerCommit).Run();
    _exit(out.Finished() ? 0 : 2);
  } catch (...) {
    _exit(3);
  }
}

struct Original {
  std::vector<QString> keys;
  std::map<QString, TDateTime> dates;
  std::map<QString, Money> acTot;
  std::map<int, Money> balances;
  std::set<int> codes;
};

// Every key and every account code exactly once, figures unchanged.
void ExpectWhole(data::TDM& dm, const Original& o, const std::string& when) {
  const fixture::Whereabouts w = fixture::CountKeys(dm);
  for (const QString& k : o.keys) {
    const int live = w.live.count(k) ? w.live.at(k) : 0;
    const int archived = w.archived.count(k) ? w.archived.at(k) : 0;
    EXPECT_EQ(live + archived, 1) << when << ": " << k.toStdString() << " live " << live << " archived " << archived;
  }
  EXPECT_EQ(w.live.size() + w.archived.size(), o.keys.size()) << when;
  EXPECT_EQ(w.acTot, o.acTot) << when;
  for (int code : o.codes) {
    const int live = w.liveAccounts.count(code) ? w.liveAccounts.at(code) : 0;
    const int archived = w.archivedAccounts.count(code) ? w.archivedAccounts.at(code) : 0;
    EXPECT_EQ(live + archived, 1) << when << ": account " << code;
    if (live) {
      EXPECT_EQ(data::FindAccountByCode(dm, code)->balance, o.balances.at(code)) << when << ": " << code;
    }
  }
}

}  // namespace

TEST(ArchiveCrash, AKilledRunLosesAndDoublesNothingAndTheNextRunFinishes) {
  const int kills = qEnvironmentVariableIntValue("LL_ARCHIVE_KILLS") > 0 ? qEnvironmentVariableIntValue("LL_ARCHIVE_KILLS")
                                                                           : 12;
  ScriptedPrompter prompter;
  fixture::ArchiveData d;
  Original o;
  {
    d.Account(10, "Current");
    d.Account(11, "Savings");
    d.Account(12, "Closed long ago", true, Day(2014, 3, 1));
    d.Account(13, "Closed lately", true, Day(2024, 3, 1));
    std::mt19937 rnd(26);
    std::vector<fixture::PlannedRow> rows;
    for (int i = 0; i < 900; ++i) {
      const int code = i < 60 ? 12 : 10 + static_cast<int>(rnd() % (i < 800 ? 4 : 2));
      const TDateTime date = i < 60 ? Day(2012, 1, 1) + i : Day(2013, 1, 1) + static_cast<int>(rnd() % 4700);
      rows.push_back({code == 12 && i >= 60 ? 10 : code, date, static_cast<int64_t>(rnd() % 400) - 150});
    }
    d.Post(rows);
    services::ArchiveUtils::SetArchiveYears(d.dm, 4);
    o.keys = d.keys;
    o.dates = d.dates;
    o.acTot = fixture::CountKeys(d.dm).acTot;
    for (int code : {1, 10, 11, 12, 13}) {
      o.codes.insert(code);
      o.balances[code] = d.BalanceOf(code);
    }
    ASSERT_EQ(ledger::DataSetCheck(d.dm).Run().problems, std::vector<QString>{});
  }
  d.ds.dm.reset();  // the files alone hold the data set
  const std::string fresh = d.ds.Path();
  QTemporaryDir root;
  const TDateTime cutOff = services::ArchiveUtils::CutOffDate(kToday, 4);

  // How long a whole run takes, so that the kills spread over all of it.
  const std::string timed = root.path().toStdString() + "/timed/";
  const auto span = fixture::TimeWholeRun(fresh, timed, ArchiveUntilKilled);

  std::mt19937_64 rnd(20261214);
  int killedInside = 0;
  for (int i = 0; i < kills; ++i) {
    const std::string dir = root.path().toStdString() + "/run" + std::to_string(i) + "/";
    // Spread over the run: the i-th of `kills` slices, at a random point in it.
    const double at = (i + double(rnd() % 1000) / 1000.0) / kills;
    killedInside += fixture::KillRunAfter(fresh, dir, ArchiveUntilKilled,
                                          std::chrono::microseconds(int64_t(at * double(span.count()))));
    {
      data::TDM dm;
      dm.BindDatabases(dir);
      dm.OpenDatabases();
      const std::string when = "kill " + std::to_string(i);
      ExpectWhole(dm, o, when);
      const services::ArchiveOutcome again = services::ArchiveRun(dm, kToday, kRowsPerCommit).Run();
      ASSERT_TRUE(again.Finished()) << again.error.value_or("").toStdString();
      ExpectWhole(dm, o, when + ", run again");
      const fixture::Whereabouts w = fixture::CountKeys(dm);
      for (const QString& k : o.keys)
        EXPECT_EQ(w.archived.count(k), o.dates.at(k) < cutOff ? 1u : 0u) << when << ": " << k.toStdString();
      EXPECT_EQ(w.archivedAccounts, (std::map<int, int>{{12, 1}})) << when;
      EXPECT_EQ(ledger::DataSetCheck(dm).Run().problems, std::vector<QString>{}) << when;
      for (engine::TTblDatabase* db : dm.AllDatabases()) EXPECT_EQ(db->CheckStorage(), std::vector<std::string>{}) << when;
    }
    if (HasFailure()) break;
    fs::remove_all(dir);
  }
  std::printf("archive crash: %d kills, %d of them inside the run (a whole run takes %.2f s)\n", kills, killedInside,
              double(span.count()) / 1e6);
  EXPECT_GT(killedInside, 0);
}

}  // namespace archive_archive_crash_test
