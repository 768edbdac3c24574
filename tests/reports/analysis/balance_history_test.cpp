// The monthly snapshot, the month positions and the history graphs, with the
// months before the first snapshot worked back from the transactions.
#include <gtest/gtest.h>

#include "data/src/balance_hist_table.h"
#include "data/src/settings_db.h"
#include "ledger/src/automatic/balance_history.h"
#include "reports/src/analysis/balance_history.h"
#include "tests/reports/analysis/analysis_fixture.h"

namespace analysis_balance_history_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

TEST(MonthPosition, TheCurrentMonthSitsAtTwelve) {
  struct Case {
    int month, current, position;
  };
  const Case cases[] = {{12, 12, 12}, {1, 12, 1}, {1, 1, 12}, {2, 1, 1}, {12, 1, 11}, {6, 5, 1}, {5, 5, 12}, {4, 5, 11}};
  for (const Case& c : cases) EXPECT_EQ(MonthPosition(c.month, c.current), c.position) << c.month << " " << c.current;
}

struct HistoryTest : fixture::AnalysisData {
  std::vector<data::BalanceHistRow> Totals() {
    return data::BalanceHistRows(dm, engine::FilterEquals(data::balancehist::kAccountName, "zTotal"));
  }
  void Snapshot(const QString& name, TDateTime month, int64_t balance, const QString& group = {}) {
    data::AppendBalanceHist(dm, {{name, month, Units(balance), group}});
  }
};

TEST_F(HistoryTest, OneSnapshotPerMonthTheFirstAfterInstallation) {
  AddAccount(1, "Bank", 100, "Savings - Short Term");
  AddAccount(2, "Old", -30, {}, data::kStatusClosed);
  struct Step {
    TDateTime today;
    bool taken;
  };
  const Step steps[] = {
      {Day(2025, 3, 10), true},   // no "LastHistRun" yet
      {Day(2025, 3, 31), false},  // same month
      {Day(2025, 4, 1), true},
      {Day(2025, 4, 30), false},
      {Day(2026, 4, 2), true},    // the same month a year on
  };
  size_t totals = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(DecodeDate(s.today).month);
    EXPECT_EQ(ledger::UpdateBalanceHistory(dm, s.today + 0.4), s.taken);
    if (s.taken) ++totals;
    EXPECT_EQ(Totals().size(), totals);
  }
  EXPECT_EQ(settingsDB::GetDate(dm, ledger::kLastHistRun), Day(2026, 4, 2));
  // A new data set holds one account of its own besides these two.
  const Money others = data::FindAccountByName(dm, "Sample Account")->balance;
  const auto rows = data::BalanceHistRows(dm);
  ASSERT_EQ(rows.size(), 12u);
  // The closed account is recorded and counts in the total.
  EXPECT_EQ(rows[0].accountName, "Bank");
  EXPECT_EQ(rows[0].monthDate, Day(2025, 3, 1));
  EXPECT_EQ(rows[0].investGroup, "Savings - Short Term");
  EXPECT_EQ(rows[1].accountName, "Old");
  EXPECT_EQ(rows[1].balance, Units(-30));
  EXPECT_EQ(rows[3].accountName, "zTotal");
  EXPECT_EQ(rows[3].balance, Units(70) + others);
  EXPECT_EQ(rows[11].monthDate, Day(2026, 4, 1));
}

TEST_F(HistoryTest, OverviewOfTheLastTwelveMonths) {
  Snapshot("zTotal", Day(2024, 5, 1), 999);  // thirteen months back
  Snapshot("zTotal", Day(2024, 6, 1), 10);
  Snapshot("zTotal", Day(2024, 12, 1), 20);
  Snapshot("zTotal", Day(2025, 5, 1), 40);
  Snapshot("zTotal", Day(2025, 5, 1), 50);  // a second snapshot of May replaces the first
  Snapshot("Bank", Day(2025, 5, 1), 7);
  const LineGraph g = OverviewGraph(dm, Day(2025, 5, 20), false);
  ASSERT_EQ(g.points.size(), 3u);
  EXPECT_EQ(g.points[0].position, 1);
  EXPECT_EQ(g.points[0].label, "Jun");
  EXPECT_EQ(g.points[1].position, 7);
  EXPECT_EQ(g.points[1].label, "Dec");
  EXPECT_EQ(g.points[2].position, 12);
  EXPECT_EQ(g.points[2].balance, Units(50));
  // All positive: the axis still reaches below zero.
  EXPECT_EQ(g.axisMin, Units(-100));
  EXPECT_EQ(g.axisMax, Units(150));
  const LineGraph a = AccountGraph(dm, "Bank", Day(2025, 5, 20), false);
  ASSERT_EQ(a.points.size(), 1u);
  EXPECT_EQ(a.axisMin, Units(-10));
  EXPECT_EQ(a.axisMax, Units(17));
}

TEST_F(HistoryTest, MonthsBeforeTheFirstSnapshotWorkedBack) {
  AddAccount(21, "Bank", 1000);
  AddAccount(22, "Card", -200);
  Row("Bank", 21, Day(2025, 1, 15), 300, 0);
  Row("Bank", 21, Day(2025, 3, 1), 0, 50);
  Row("Card", 22, Day(2025, 2, 10), 0, 80);
  Row("Bank", 21, Day(2025, 6, 2), 25, 0);  // dated after today: already in the balance
  Snapshot("zTotal", Day(2025, 4, 1), 777);
  Snapshot("Bank", Day(2025, 4, 1), 700);
  const TDateTime today = Day(2025, 5, 20);
  EXPECT_EQ(OverviewGraph(dm, today, false).points.size(), 1u);

  const LineGraph g = OverviewGraph(dm, today, true);
  // June 2024 to March 2025 computed, April a snapshot; May has neither.
  ASSERT_EQ(g.points.size(), 11u);
  struct Expect {
    int position;
    int64_t balance;
    bool computed;
  };
  // Now 800 in all; since 1 March -50+25, since 1 February also -80, since
  // 1 January also +300.
  const Expect want[] = {{1, 605, true}, {8, 605, true}, {9, 905, true}, {10, 825, true}, {11, 777, false}};
  for (const Expect& w : want) {
    const auto it = std::find_if(g.points.begin(), g.points.end(), [&](const HistoryPoint& p) { return p.position == w.position; });
    ASSERT_NE(it, g.points.end()) << w.position;
    EXPECT_EQ(it->balance, Units(w.balance)) << w.position;
    EXPECT_EQ(it->computed, w.computed) << w.position;
  }
  const LineGraph a = AccountGraph(dm, "Bank", today, true);
  ASSERT_EQ(a.points.size(), 11u);
  EXPECT_EQ(a.points[7].balance, Units(725));  // January: 1000 - 25 + 50 - 300
  EXPECT_EQ(a.points[9].balance, Units(1025));  // March
  EXPECT_EQ(a.points[10].balance, Units(700));
  // A card with no snapshot at all: every month computed.
  EXPECT_EQ(AccountGraph(dm, "Card", today, true).points.size(), 12u);
}

// Years back: the range reaches the first transaction (March 2022, before
// the first snapshot); a 48-month graph holds the old snapshots the default
// twelve months leave out, each at its month's place, labelled with its year.
TEST_F(HistoryTest, ALongerRangeShowsTheYearsBack) {
  AddAccount(21, "Bank", 1000);
  Row("Bank", 21, Day(2022, 3, 15), 300, 0);
  Snapshot("zTotal", Day(2022, 7, 1), 100);
  Snapshot("zTotal", Day(2024, 1, 1), 400);
  Snapshot("zTotal", Day(2025, 5, 1), 900);
  const TDateTime today = Day(2025, 5, 20);

  EXPECT_EQ(HistoryMonthsAvailable(dm, today), 39);  // March 2022 to May 2025
  const std::vector<HistoryRange> ranges = HistoryRanges(39, today);
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges[0].text, "Last 12 months");
  EXPECT_EQ(ranges[2].text, "Last 3 years");
  EXPECT_EQ(ranges[3].text, "All, since Mar 2022");
  EXPECT_EQ(ranges[3].months, 39);

  EXPECT_EQ(OverviewGraph(dm, today, false).points.size(), 1u);
  const LineGraph g = OverviewGraph(dm, today, false, 48);
  ASSERT_EQ(g.points.size(), 3u);
  const struct {
    int position;
    const char* label;
    int64_t balance;
  } want[] = {{14, "Jul 2022", 100}, {32, "Jan 2024", 400}, {48, "May 2025", 900}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.points[i].position, want[i].position);
    EXPECT_EQ(g.points[i].label, want[i].label);
    EXPECT_EQ(g.points[i].balance, Units(want[i].balance));
  }
  // Twelve months sit where MonthPosition puts them.
  EXPECT_EQ(HistoryPosition(HistoryFrom(today), Day(2024, 6, 1)), MonthPosition(6, 5));
  EXPECT_EQ(HistoryPosition(HistoryFrom(today), Day(2025, 5, 1)), 12);
}

// The window opens with two snapshots, or with transactions to work the
// months before the first snapshot back from.
TEST(HistoryToShow, TwoSnapshotsOrRowsBeforeTheFirst) {
  struct Case {
    const char* what;
    int snapshots;  // monthly from April 2025
    TDateTime row;  // 0: none
    bool show;
  };
  const Case cases[] = {
      {"nothing", 0, 0, false},
      {"rows, no snapshot", 0, Day(2025, 4, 9), true},
      {"one snapshot, rows of its month only", 1, Day(2025, 4, 9), false},
      {"one snapshot, a row before its month", 1, Day(2025, 3, 31), true},
      {"two snapshots", 2, 0, true},
  };
  for (const Case& c : cases) {
    fixture::DataSet fresh;
    data::TDM& d = fresh.Bind();
    for (int m = 0; m < c.snapshots; ++m) data::AppendBalanceHist(d, {{"zTotal", Day(2025, 4 + m, 1), Units(1), {}}});
    if (c.row != 0) {
      data::TransactionRow r;
      r.acName = "Bank";
      r.tranDate = c.row;
      r.acIn = Units(1);
      data::AppendTransaction(d, r);
    }
    EXPECT_EQ(HistoryToShow(d), c.show) << c.what;
  }
}

TEST_F(HistoryTest, SavingsStackedByGroupWithGaps) {
  Snapshot("A", Day(2025, 4, 1), 10, "Savings - Long Term");
  Snapshot("B", Day(2025, 4, 1), 5, "Savings - Long Term");
  Snapshot("C", Day(2025, 5, 1), 3, "Savings - Short Term");
  Snapshot("D", Day(2025, 5, 1), -9, "Debts - Medium Term");
  Snapshot("E", Day(2025, 5, 1), 4, "Other");
  const StackedGraph s = SavingsGraph(dm, Day(2025, 5, 3));
  EXPECT_STREQ(s.titles[0], "Long Term");
  EXPECT_EQ(s.colours[0], 0x008000u);
  EXPECT_EQ(s.colours[2], 0xC0DCC0u);
  ASSERT_EQ(s.series[0].size(), 1u);
  EXPECT_EQ(s.series[0][0].balance, Units(15));
  EXPECT_EQ(s.series[0][0].position, 11);
  EXPECT_TRUE(s.series[1].empty());
  ASSERT_EQ(s.series[2].size(), 1u);
  EXPECT_EQ(s.series[2][0].position, 12);
  const StackedGraph d = DebtsGraph(dm, Day(2025, 5, 3));
  EXPECT_EQ(d.colours[0], 0x8B0000u);
  ASSERT_EQ(d.series[1].size(), 1u);
  EXPECT_EQ(d.series[1][0].balance, Units(-9));
}

TEST_F(HistoryTest, StackedMonthsBeforeTheFirstSnapshotWorkedBack) {
  AddAccount(11, "Isa", 500, "Savings - Long Term");
  AddAccount(12, "Bond", 200, "Savings - Long Term");
  AddAccount(13, "Loan", -900, "Debts - Short Term");
  Row("Isa", 11, Day(2025, 3, 10), 100, 0);
  Row("Loan", 13, Day(2025, 2, 10), 0, 50);
  Snapshot("zTotal", Day(2025, 4, 1), 0);
  Snapshot("Isa", Day(2025, 4, 1), 480, "Savings - Long Term");
  const TDateTime today = Day(2025, 5, 20);
  EXPECT_EQ(SavingsGraph(dm, today).series[0].size(), 1u);
  const StackedGraph s = SavingsGraph(dm, today, true);
  ASSERT_EQ(s.series[0].size(), 11u);  // June to March worked back, April's snapshot
  EXPECT_TRUE(s.series[0][9].computed);
  EXPECT_EQ(s.series[0][9].balance, Units(600));  // March: 500 - 100 + 200
  EXPECT_FALSE(s.series[0][10].computed);
  EXPECT_EQ(s.series[0][10].balance, Units(480));
  const StackedGraph d = DebtsGraph(dm, today, true);
  ASSERT_EQ(d.series[2].size(), 10u);
  EXPECT_EQ(d.series[2][8].balance, Units(-850));  // 1 February, before the payment
  EXPECT_EQ(d.series[2][9].balance, Units(-900));
}

TEST_F(HistoryTest, OverviewOfTodaysBalancesByGroup) {
  AddAccount(1, "S1", 100, "Savings - Short Term");
  AddAccount(2, "S2", 50, "Savings - Long Term");
  AddAccount(3, "D1", -70, "Debts - Long Term");
  AddAccount(4, "X", 1000, "Current");
  AddAccount(5, "Gone", 500, "Savings - Short Term", data::kStatusClosed);
  const BalanceOverview o = CalculateBalanceOverview(dm);
  EXPECT_EQ(o.groups[kSavingsShort], Units(100));
  EXPECT_EQ(o.groups[kDebtsLong], Units(-70));
  EXPECT_EQ(o.savings, Units(150));
  EXPECT_EQ(o.debts, Units(-70));
  EXPECT_EQ(o.overall, Units(80));
}

}  // namespace

}  // namespace analysis_balance_history_test
