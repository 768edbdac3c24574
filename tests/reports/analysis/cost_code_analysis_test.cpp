// Cost code status, summary and analysis: month columns in financial-year
// order, cells over target, the clipboard texts, the drill-down against the
// totals the postings kept, groups and the pies without negative slices.
#include <gtest/gtest.h>

#include "data/src/settings_db.h"
#include "engine/tbl.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/posting/posting_engine.h"
#include "reports/src/analysis/analysis_years.h"
#include "reports/src/analysis/cost_code_analysis.h"
#include "reports/src/analysis/cost_code_status.h"
#include "reports/src/analysis/cost_code_summary.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "data/src/caching.h"
#include "tests/reports/analysis/analysis_fixture.h"

namespace analysis_cost_code_analysis_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

// StatusMonthColumns takes the first month of the financial year and returns the twelve calendar
// months in column order, wrapping past December. A start of 12 gives 12, then 1 in the second
// column.
TEST(StatusColumns, FollowTheFinancialYear) {
  EXPECT_EQ(StatusMonthColumns(4), (std::array<int, 12>{4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3}));
  EXPECT_EQ(StatusMonthColumns(1), (std::array<int, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(StatusMonthColumns(12)[1], 1);
}

// ChooseYear returns the index of the label equal to today's year. When that year is absent it
// falls back to the last index, 2 of three labels, and it returns -1 for an empty list.
TEST(AnalysisYears, TodaysYearElseTheLatest) {
  const std::vector<QString> years = {"2023/2024", "2024/2025", "2025/2026"};
  EXPECT_EQ(ChooseYear(years, "2024/2025"), 1);
  EXPECT_EQ(ChooseYear(years, "2030/2031"), 2);
  EXPECT_EQ(ChooseYear({}, "2024/2025"), -1);
}

// Positive amounts go to spending and negative ones to income as their absolute value, and the
// zero entry goes to neither, so each half has two slices. Shares are of the half's own total:
// Food 300 of 400 is 0.75 and Interest 250 of 1250 is 0.2. The label prints the share with one
// decimal.
TEST(AnalysisPies, SpendingAndIncomeApart) {
  const PieHalves p = SplitPie({{"Food", Units(300)}, {"Salary", Units(-1000)}, {"Car", Units(100)},
                                {"Nil", Money()}, {"Interest", Units(-250)}});
  ASSERT_EQ(p.spending.size(), 2u);
  ASSERT_EQ(p.income.size(), 2u);
  EXPECT_EQ(p.spendingTotal, Units(400));
  EXPECT_EQ(p.incomeTotal, Units(1250));
  EXPECT_EQ(p.income[0].amount, Units(1000));
  EXPECT_DOUBLE_EQ(p.spending[0].share, 0.75);
  EXPECT_DOUBLE_EQ(p.income[1].share, 0.2);
  EXPECT_EQ(p.spending[1].label(), "Car 100.00 (25.0%)");
}

struct CostCodeTest : fixture::AnalysisData {};

// The months arrays are indexed from January, so index 3 is April; the clipboard row below shows
// it under Apr, the first column of the financial year.
TEST_F(CostCodeTest, StatusCellsInRed) {
  // Taken before any code is added; afterwards StatusYears must equal these years merged with the
  // two added, sorted and without duplicates.
  std::vector<QString> years = StatusYears(dm);  // those of a new data set
  // Monthly target 100: April 101 over it, May 100 not; year 1300 over 1200.
  AddCostCode("Food", "2024/2025", "Home", 1200, 1300, 100, {0, 0, 0, 101, 100, 0, 0, 0, 0, 0, 0, 0});
  AddCostCode("Car", "2024/2025", "", 500, 500, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -5});
  // This code is in another year, so StatusRows for 2024/2025 still returns only two rows.
  AddCostCode("Food", "2023/2024", "Home", 0, 0);
  const auto rows = StatusRows(dm, "2024/2025");
  ASSERT_EQ(rows.size(), 2u);
  // The row order is not asserted, so each row is picked by name.
  const StatusRow& car = rows[0].code.name == "Car" ? rows[0] : rows[1];
  const StatusRow& food = rows[0].code.name == "Food" ? rows[0] : rows[1];
  EXPECT_TRUE(food.yearActualRed);
  EXPECT_FALSE(car.yearActualRed);  // equal is not over
  EXPECT_TRUE(food.monthRed[3]);
  EXPECT_FALSE(food.monthRed[4]);
  EXPECT_FALSE(car.monthRed[11]);
  // Only April exceeds the monthly target of 100.
  EXPECT_EQ(std::count(food.monthRed.begin(), food.monthRed.end(), true), 1);
  years.insert(years.begin(), {"2023/2024", "2024/2025"});
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  EXPECT_EQ(StatusYears(dm), years);

  // The header has no trailing tab, while the data row ends in one after its last month.
  const QString text = StatusClipboardText({food});
  const QStringList lines = text.split('\n');
  EXPECT_EQ(lines[0], "Name\tTarget\tActual Spend\tMonthly Target\tApr\tMay\tJun\tJul\tAug\tSep\tOct\tNov\tDec\tJan\tFeb\tMar");
  EXPECT_EQ(lines[1], "Food\t1200\t1300\t100\t101\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t");
}

// yearLeft is target less actual: Food 1200 - 1300 = -100 is overspent and red, and Gift 100 - 40
// = 60 is not.
TEST_F(CostCodeTest, SummaryRowsInRedWhenOverspent) {
  AddCostCode("Food", "2024/2025", "Home", 1200, 1300);
  AddCostCode("Gift", "2024/2025", "Home", 100, 40);
  const auto rows = SummaryRows(dm, "2024/2025");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].yearLeft, Units(-100));
  EXPECT_TRUE(rows[0].red());
  EXPECT_FALSE(rows[1].red());
  EXPECT_EQ(SummaryClipboardText(rows),
            "Name\tAnnual Target\tActual Spend\tAmount Left\nFood\t1200\t1300\t-100\nGift\t100\t40\t60\n");
}

// Group names compare without case, so Home and home merge into one group of 300 + 900 = 1200. The
// empty group is named -none- and the 2023/2024 code is left out. Sorted by amount the totals
// rise: Work -2000, -none- 50, home 1200.
TEST_F(CostCodeTest, GroupsWithNoneAndSortedByAmount) {
  AddCostCode("Food", "2024/2025", "Home", 0, 300);
  AddCostCode("Rent", "2024/2025", "home", 0, 900);
  AddCostCode("Car", "2024/2025", "", 0, 50);
  AddCostCode("Salary", "2024/2025", "Work", 0, -2000);
  AddCostCode("Food", "2023/2024", "Home", 0, 7);
  const auto byName = GroupTotals(dm, "2024/2025", false);
  ASSERT_EQ(byName.size(), 3u);
  EXPECT_EQ(byName[0].name, "-none-");
  EXPECT_EQ(byName[1].name.toLower(), "home");
  EXPECT_EQ(byName[1].total, Units(1200));
  const auto byAmount = GroupTotals(dm, "2024/2025", true);
  EXPECT_EQ(byAmount[0].name, "Work");
  EXPECT_EQ(byAmount[1].name, "-none-");
  EXPECT_EQ(byAmount[2].total, Units(1200));
  // The group name is matched without case here too, returning both Food and Rent.
  const auto home = GroupCostCodes(dm, "2024/2025", "HOME");
  ASSERT_EQ(home.size(), 2u);
  EXPECT_EQ(home[0].name, "Food");
  EXPECT_EQ(home[1].total, Units(900));
  EXPECT_EQ(GroupCostCodes(dm, "2024/2025", "-none-").size(), 1u);
}

// Postings keep the month and year totals; the drill-down of a cell lists
// the rows behind exactly that total.
TEST_F(CostCodeTest, DrillDownTotalsEqualTheCostCodeTotals) {
  AddAccount(1, "Bank", 0);
  AddAccount(2, "Card", 0);
  AddCostCode("Food", "2008/2009", "Home", 0, 0);
  AddCostCode("Food", "2009/2010", "Home", 0, 0);
  AddCostCode("Rent", "2008/2009", "Home", 0, 0);
  ledger::PostingEngine engine(dm, nullptr);
  // A negative amount posts a deposit of its absolute value and a positive one a withdrawal.
  auto post = [&](const QString& account, TDateTime date, int64_t amount, const QString& code) {
    ledger::PostingRequest r;
    r.ac_name = account;
    r.amount = Units(amount < 0 ? -amount : amount);
    r.details = "x";
    r.cost_code = code;
    r.tran_type = amount < 0 ? "Deposit" : "Withdrawal";
    r.tran_date = date;
    if (amount < 0) engine.PostDeposit(r);
    else engine.PostWithdrawal(r);
  };
  // Food in 2008/2009 has February 40 + 25 - 5 = 60, April 11 and March 13, a year of 84. Rent,
  // April 2009 and February 2008 all fall outside.
  post("Bank", Day(2009, 2, 1), 40, "Food");
  post("Card", Day(2009, 2, 28), 25, "Food");
  post("Bank", Day(2009, 2, 14), -5, "Food");     // a refund
  post("Bank", Day(2009, 2, 15), 500, "Rent");
  post("Bank", Day(2008, 4, 1), 11, "Food");      // the year's first day
  post("Bank", Day(2009, 3, 31), 13, "Food");     // its last day
  post("Bank", Day(2009, 4, 1), 1000, "Food");    // the next year
  post("Bank", Day(2008, 2, 10), 1000, "[none]");  // February a year earlier

  data::Tdc dc;
  dc.CreateTable(kStateChk);
  engine::TTblTable& chk = dc.Table(kStateChk);
  // Read after posting, so its months and yearActual hold the totals the engine kept.
  const auto food = *data::FindCostCodeYear(dm, "Food", "2008/2009");
  // Fills chk for one month of Food and checks every row is Food and that out.rows matches the row
  // count. It sums acOut - acIn, so the refund subtracts.
  auto drilled = [&](int month) {
    const DrillDownOutcome out = FillDrillDown(dm, chk, {"Food", "2008/2009", month});
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.title, "Drill down for Costcode = Food");
    Money total;
    const auto rows = StateChkRows(chk);
    EXPECT_EQ(out.rows, static_cast<int>(rows.size()));
    for (const data::TransactionRow& r : rows) {
      EXPECT_EQ(r.costCode, "Food");
      total += r.acOut - r.acIn;
    }
    return total;
  };
  struct Case {
    int month;  // 0: the whole year
    int64_t total;
  };
  // Month 5, August, has no postings and must drill down to zero.
  const Case cases[] = {{2, 60}, {4, 11}, {3, 13}, {5, 0}, {0, 84}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    const Money total = drilled(c.month);
    EXPECT_EQ(total, Units(c.total));
    // months is indexed from January, hence month - 1.
    EXPECT_EQ(total, c.month == 0 ? food.yearActual : food.months[c.month - 1]);
  }
  chk.Close();
}

}  // namespace

}  // namespace analysis_cost_code_analysis_test
