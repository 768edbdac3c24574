// The archive settings and the run: the cut-off at the year edges and on
// 29 February, the defaults of the settings, when a run is due, which rows
// and accounts move, that nothing else changes, and a cancelled run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "common/qt/scripted_prompter.h"
#include "data/src/settings_db.h"
#include "ledger/src/check/dataset_check.h"
#include "services/src/archive/archive_form.h"
#include "services/src/archive/archive_settings.h"
#include "services/src/archive/archive_utils.h"
#include "tests/services/archive/archive_fixture.h"

namespace archive_archive_rules_test {

using namespace lark;
using namespace lark::services;
using fixture::Day;

namespace {

struct CutOffCase {
  TDateTime today;
  int years;
  TDateTime archived;  // the last day that moves
  TDateTime kept;      // the first day that stays
};

// Each case posts one row on the last day expected to move and one on the first day expected to
// stay. The run must move exactly the first. The 29 February cases work out like this. Four years
// back from 2024-02-29 is 2020-02-29, which exists, so that day is kept. One year back, 2023 has
// no 29 February, so 28 February is kept and 27 February moves. From 2025-03-01, one year back
// keeps 2024-03-01, so 2024-02-29 moves.
TEST(ArchiveCutOff, MovesTheDaysBeforeTodayYearsBackAndKeepsThatDay) {
  const CutOffCase cases[] = {
      {Day(2024, 3, 15), 4, Day(2020, 3, 14), Day(2020, 3, 15)},
      {Day(2025, 1, 1), 3, Day(2021, 12, 31), Day(2022, 1, 1)},
      {Day(2024, 12, 31), 1, Day(2023, 12, 30), Day(2023, 12, 31)},
      {Day(2024, 2, 29), 4, Day(2020, 2, 28), Day(2020, 2, 29)},
      {Day(2024, 2, 29), 1, Day(2023, 2, 27), Day(2023, 2, 28)},
      {Day(2025, 3, 1), 1, Day(2024, 2, 29), Day(2024, 3, 1)},
  };
  for (const CutOffCase& c : cases) {
    // Labels a failure with the run date as one number, so 2024-03-15 is traced as 20240315.
    SCOPED_TRACE(DecodeDate(c.today).year * 10000 + DecodeDate(c.today).month * 100 + DecodeDate(c.today).day);
    EXPECT_EQ(ArchiveUtils::CutOffDate(c.today, c.years), c.kept);
    // A fresh data set for each case, so rows moved in one case do not count in the next.
    fixture::ArchiveData d;
    d.Account(10, "Current");
    d.Post({{10, c.archived, 5}, {10, c.kept, 7}});
    ArchiveUtils::SetArchiveYears(d.dm, c.years);
    // The added 0.7 gives the run a time of day; the case still expects the row on the kept day to
    // stay live.
    const ArchiveOutcome out = ArchiveRun(d.dm, c.today + 0.7).Run();
    ASSERT_TRUE(out.Finished()) << out.error.value_or("").toStdString();
    const fixture::Whereabouts w = fixture::CountKeys(d.dm);
    EXPECT_EQ(w.archived, (std::map<QString, int>{{"K0", 1}}));
    EXPECT_EQ(w.live, (std::map<QString, int>{{"K1", 1}}));
    EXPECT_EQ(out.counts.archived, 1);
    // processed counts every row looked at (both posted rows), while archived counts only the one
    // moved.
    EXPECT_EQ(out.counts.processed, 2);
    EXPECT_EQ(out.liveAfter, 1);
  }
  // Going back 5000 years from 2024 would pass year 1, so the cut-off is expected to stop there
  // with the same month and day.
  EXPECT_EQ(ArchiveUtils::CutOffDate(Day(2024, 3, 15), 5000), Day(1, 3, 15)) << "no earlier than the first year";
}

// A closed account without live rows moves when it was closed before the
// cut-off day and stays when it was closed on it or later.
TEST(ArchiveCutOff, ClosedAccountsMoveWhenClosedBeforeTheCutOffDay) {
  const TDateTime today = Day(2025, 1, 1), cutOff = Day(2020, 1, 1);
  const struct {
    TDateTime closedOn;
    bool moves;
  } cases[] = {{cutOff - 1, true}, {cutOff, false}, {cutOff + 1, false}};
  for (const auto& c : cases) {
    // Traces the close date as a day offset from the cut-off: -1, 0 or 1.
    SCOPED_TRACE(c.closedOn - cutOff);
    fixture::ArchiveData d;
    d.Account(20, "Closed", true, c.closedOn);
    ArchiveUtils::SetArchiveYears(d.dm, 5);
    // Five stored years from 2025-01-01 give the 2020-01-01 cut-off, read from the settings rather
    // than passed in.
    ASSERT_EQ(ArchiveUtils::ArchiveCutOffDate(d.dm, today), cutOff);
    const ArchiveOutcome out = ArchiveRun(d.dm, today).Run();
    ASSERT_TRUE(out.Finished()) << out.error.value_or("").toStdString();
    // The account has no rows, so its close date alone decides; it must be in exactly one of the
    // two account tables.
    EXPECT_EQ(fixture::CountKeys(d.dm).archivedAccounts.count(20), c.moves ? 1u : 0u);
    EXPECT_EQ(fixture::CountKeys(d.dm).liveAccounts.count(20), c.moves ? 0u : 1u);
  }
}

// stored is the value written (nullopt writes none), read is what GetArchiveYears returns, and
// shownWhenOn is the spin box value with archiving switched on.
struct YearsCase {
  std::optional<int> stored;
  int read;
  int shownWhenOn;
};

TEST(ArchiveSettings, YearsDefaultToNinetyNineAndTheWindowOffersFourForThem) {
  // 0, -2 and 99 all read back as the default 99, which the window offers as 4; 5 and 3 pass
  // through as stored. The nullopt case must stay first, because every later case leaves its value
  // stored in the shared data set.
  const YearsCase cases[] = {{std::nullopt, 99, 4}, {0, 99, 4}, {-2, 99, 4}, {99, 99, 4}, {5, 5, 5}, {3, 3, 3}};
  fixture::ArchiveData d;
  for (const YearsCase& c : cases) {
    if (c.stored) ArchiveUtils::SetArchiveYears(d.dm, *c.stored);
    EXPECT_EQ(ArchiveUtils::GetArchiveYears(d.dm), c.read) << c.stored.value_or(-99);
    EXPECT_EQ(YearsShown(d.dm, true), c.shownWhenOn) << c.stored.value_or(-99);
    // With archiving off, the window offers 7 whatever is stored.
    EXPECT_EQ(YearsShown(d.dm, false), 7);
  }
  // Writing the years never switches archiving on.
  EXPECT_FALSE(ArchiveUtils::GetArchiveFlag(d.dm));
}

TEST(ArchiveSettings, TheLastRunIsTodayWhenNoneIsStoredAndARunIsDueOnTheFifteenthDay) {
  fixture::ArchiveData d;
  const TDateTime today = Day(2025, 6, 20);
  EXPECT_FALSE(settingsDB::KeyExists(d.dm, "LastArch"));
  // With no LastArch stored, the read stores and returns the run date with its time part (0.3)
  // dropped.
  EXPECT_EQ(ArchiveUtils::GetLastArchiveDate(d.dm, today + 0.3), today);
  EXPECT_EQ(settingsDB::GetDate(d.dm, "LastArch"), today);

  ArchiveUtils::SetLastArchiveDate(d.dm, today);
  // Fifteen days have passed, but nothing is due while the flag is off.
  EXPECT_FALSE(ArchiveUtils::ArchiveDue(d.dm, today + 15)) << "archiving is off";
  ArchiveUtils::SetArchiveFlag(d.dm, true);
  // Due from exactly 15 days after the last run: 14.9 days is not enough.
  EXPECT_FALSE(ArchiveUtils::ArchiveDue(d.dm, today + 14.9));
  EXPECT_TRUE(ArchiveUtils::ArchiveDue(d.dm, today + 15));
}

// True only on the switch from off to on. Saving on again returns false, and switching off still
// stores the years given (7 here).
TEST(ArchiveSettings, OkRunsTheArchiveOnlyWhenArchivingIsNewlySwitchedOn) {
  fixture::ArchiveData d;
  EXPECT_FALSE(SaveArchiveSettings(d.dm, false, 7));
  EXPECT_TRUE(SaveArchiveSettings(d.dm, true, 5));
  EXPECT_EQ(ArchiveUtils::GetArchiveYears(d.dm), 5);
  EXPECT_FALSE(SaveArchiveSettings(d.dm, true, 6));
  EXPECT_FALSE(SaveArchiveSettings(d.dm, false, 7));
  EXPECT_FALSE(ArchiveUtils::GetArchiveFlag(d.dm));
  EXPECT_EQ(ArchiveUtils::GetArchiveYears(d.dm), 7);
}

// Accounts of every kind, with old and new rows, archived with a cut-off of
// 1 January 2020 (today 1 January 2025, five years).
struct Books : fixture::ArchiveData {
  static constexpr TDateTime kToday = 45658;  // 1 January 2025
  Books() {
    Account(10, "Old active");
    // Account 11 closed before the cut-off, 12 after it, 13 with no date, and 14 before it but
    // with a 2020 row.
    Account(11, "Closed long ago", true, Day(2019, 6, 1));
    Account(12, "Closed lately", true, Day(2021, 1, 1));
    Account(13, "Closed undated", true, 0);
    Account(14, "Closed with rows", true, Day(2019, 1, 1));
    // Keys follow this order, K0 to K10. The rows dated before 2020-01-01 are K0 to K4 and K8 to
    // K10, eight in all; K5, K6 and K7 stay live. Accounts 11 and 13 net to zero with only old
    // rows.
    Post({{10, Day(2015, 1, 1), 100}, {11, Day(2018, 1, 1), 30},  {10, Day(2019, 12, 31), -20},
          {12, Day(2019, 3, 3), 40},  {14, Day(2018, 5, 5), 9},   {10, Day(2020, 1, 1), 5},
          {14, Day(2020, 2, 2), -9},  {12, Day(2020, 7, 7), -40}, {13, Day(2016, 1, 1), 1},
          {13, Day(2016, 1, 2), -1},  {11, Day(2018, 2, 1), -30}});
    ArchiveUtils::SetArchiveYears(dm, 5);
  }
};

// The ledger's data set check; an empty list before and after the run shows the archive left the
// books consistent.
std::vector<QString> Problems(data::TDM& dm) { return ledger::DataSetCheck(dm).Run().problems; }

TEST(ArchiveRun, MovesOldRowsAndLongClosedAccountsAndChangesNoFigure) {
  ScriptedPrompter prompter;
  Books b;
  ASSERT_EQ(Problems(b.dm), std::vector<QString>{});
  const fixture::Whereabouts before = fixture::CountKeys(b.dm);
  std::map<int, Money> balances;
  for (int code : {10, 11, 12, 13, 14}) balances[code] = b.BalanceOf(code);

  const ArchiveOutcome out = ArchiveRun(b.dm, Books::kToday, 2).Run();
  ASSERT_TRUE(out.Finished()) << out.error.value_or("").toStdString();
  const fixture::Whereabouts after = fixture::CountKeys(b.dm);
  std::map<QString, int> archived, live;
  // The expected split comes from each key's posting date against the 2020-01-01 cut-off.
  for (const QString& k : b.keys) (b.dates[k] < Day(2020, 1, 1) ? archived : live)[k] = 1;
  EXPECT_EQ(after.archived, archived);
  EXPECT_EQ(after.live, live);
  // Every key keeps its AcTot, so running balances are the same in whichever table the row now
  // sits.
  EXPECT_EQ(after.acTot, before.acTot);
  // Closed long ago, or without a date, and no live rows: moved. Active, closed
  // after the cut-off, or still named by a live row: kept.
  EXPECT_EQ(after.archivedAccounts, (std::map<int, int>{{11, 1}, {13, 1}}));
  // Code 1 is expected live as well, although Books adds only codes 10 to 14.
  EXPECT_EQ(after.liveAccounts, (std::map<int, int>{{1, 1}, {10, 1}, {12, 1}, {14, 1}}));
  EXPECT_EQ(out.accountsArchived, 2);
  // Only 14 is closed before the cut-off yet still named by a live row (K6), so it is the one
  // closed account kept.
  EXPECT_EQ(out.accountsKept, 1);
  // Only accounts still live are checked, since 11 and 13 have left the live table.
  for (int code : {10, 12, 14}) EXPECT_EQ(b.BalanceOf(code), balances[code]) << code;
  EXPECT_EQ(Problems(b.dm), std::vector<QString>{});
  // A finished run records its date as the last run.
  EXPECT_EQ(settingsDB::GetDate(b.dm, "LastArch"), Books::kToday);

  // The details kept of an archived account, Street1 in Street.
  data::TableHandle t(b.dm, data::archaccount::kObject);
  t->Open();
  ASSERT_TRUE(t->Locate("Code", engine::TTblValue(11)));
  EXPECT_EQ(t->FieldByName("Name").AsString(), "Closed long ago");
  EXPECT_EQ(t->FieldByName("Street").AsString(), "1 High Street");
  EXPECT_EQ(t->FieldByName("Comment").AsString(), "About Closed long ago");
  // The balance is not carried into the archived account.
  EXPECT_TRUE(t->FieldByName("Balance").IsNull());
  // Its code is not given to a new account.
  EXPECT_EQ(data::NextAccountCode(b.dm), 15);

  // Years later the kept account's rows are old too: then it moves, as
  // does the one closed after the first cut-off.
  const ArchiveOutcome later = ArchiveRun(b.dm, Books::kToday + 2 * 366, 2).Run();
  ASSERT_TRUE(later.Finished());
  EXPECT_EQ(fixture::CountKeys(b.dm).archivedAccounts, (std::map<int, int>{{11, 1}, {12, 1}, {13, 1}, {14, 1}}));
  EXPECT_EQ(Problems(b.dm), std::vector<QString>{});
}

TEST(ArchiveRun, ACancelledRunKeepsWhatItMovedWholeAndTheNextRunFinishes) {
  ScriptedPrompter prompter;
  Books b;
  // The run reads this flag; the progress callback sets it after the second commit, so the run
  // stops part way.
  std::atomic<bool> cancel{false};
  int commits = 0;
  ArchiveCounts last;
  const ArchiveOutcome out = ArchiveRun(b.dm, Books::kToday, 2).Run(
      [&](const ArchiveCounts& c) {
        last = c;
        if (++commits == 2) cancel = true;
      },
      &cancel);
  EXPECT_TRUE(out.cancelled);
  EXPECT_FALSE(out.error);
  const fixture::Whereabouts w = fixture::CountKeys(b.dm);
  int archived = 0;
  for (const QString& k : b.keys) {
    // Each key is in exactly one table, so a commit moves rows whole, with none lost or doubled.
    EXPECT_EQ(w.live.count(k) + w.archived.count(k), 1u) << k.toStdString();
    archived += static_cast<int>(w.archived.count(k));
  }
  EXPECT_EQ(archived, out.counts.archived);
  EXPECT_GT(archived, 0);
  // Some rows moved, but fewer than all 8 old ones.
  EXPECT_LT(archived, 8);
  EXPECT_TRUE(w.archivedAccounts.empty());
  EXPECT_FALSE(settingsDB::KeyExists(b.dm, "LastArch")) << "not recorded as a run";

  // A second, uncancelled run moves the rest of the eight old rows.
  ASSERT_TRUE(ArchiveRun(b.dm, Books::kToday, 2).Run().Finished());
  EXPECT_EQ(fixture::CountKeys(b.dm).archived.size(), 8u);
  EXPECT_EQ(Problems(b.dm), std::vector<QString>{});
}

}  // namespace

namespace {

// Another process holds the data set for writing: this one gets it
// read-only, and the run says it could not archive and moves nothing.
TEST(ArchiveRun, ARunThatCannotWriteSaysSoAndMovesNothing) {
  ScriptedPrompter prompter;
  Books b;
  // Releases this process's binding so the child can open the data set first and hold it for
  // writing.
  b.ds.dm.reset();
  // The pipe lets the parent wait until the child has the files open.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  // The child opens the data set, signals readiness, then pauses to keep it open until killed;
  // _exit skips the parent's exit handlers.
  if (holder == 0) {
    data::TDM dm;
    dm.BindDatabases(b.ds.Path());
    dm.OpenDatabases();
    const char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  // Blocks until the child's byte arrives, so the bind below always finds the data set held.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    data::TDM& dm = b.ds.Bind();
    // OpenDatabases returns the databases it could only open read-only.
    const std::vector<std::string> readOnly = dm.OpenDatabases();
    EXPECT_FALSE(readOnly.empty());
    const ArchiveOutcome out = ArchiveRun(dm, Books::kToday).Run();
    EXPECT_FALSE(out.Finished());
    EXPECT_EQ(out.error, ArchiveFailureText(
                             "Transactions.sdb can only be read: another copy of the program may have the data set open."));
    EXPECT_EQ(out.counts.archived, 0);
  }
  // Kills and reaps the child so its hold is released before the data is read back.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // Rebinds after the holder is gone, to show that no row or account moved.
  b.ds.dm.reset();
  const fixture::Whereabouts w = fixture::CountKeys(b.ds.Bind());
  EXPECT_EQ(w.live.size(), b.keys.size());
  EXPECT_TRUE(w.archived.empty());
  EXPECT_TRUE(w.archivedAccounts.empty());
}

}  // namespace

}  // namespace archive_archive_rules_test
