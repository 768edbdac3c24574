// The financial summary over a year starting in April: rows in year order,
// the first and last days counted, transfers left out.
#include <gtest/gtest.h>

#include "reports/src/analysis/financial_summary.h"
#include "tests/reports/analysis/analysis_fixture.h"

namespace analysis_financial_summary_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

struct FinancialSummaryTest : fixture::AnalysisData {};

TEST_F(FinancialSummaryTest, AnAprilYearWithoutTransfers) {
  struct RowCase {
    TDateTime date;
    int64_t in, out;
    const char* type;
  };
  const RowCase rows[] = {
      {Day(2024, 3, 31), 1000, 0, "Deposit"},     // the day before the year
      {Day(2024, 4, 1), 100, 0, "Deposit"},       // its first day
      {Day(2024, 4, 20), 0, 30, "Withdrawal"},
      {Day(2024, 5, 2), 0, 500, "Transfer Out"},  // transfers change nothing
      {Day(2024, 5, 2), 500, 0, "Transfer In"},
      {Day(2024, 6, 1), 0, 70, "Auto Tran Out"},
      {Day(2024, 6, 1), 70, 0, "Auto Tran In"},
      {Day(2025, 1, 9), 7, 0, "Auto Credit"},
      {Day(2025, 3, 31), 0, 40, "Auto Debit"},    // its last day
      {Day(2025, 4, 1), 0, 2000, "Withdrawal"},   // the next year
  };
  for (const RowCase& r : rows) Row("Bank", 1, r.date, r.in, r.out, r.type);
  const FinancialSummary s = CalculateFinancialSummary(dm, "2024/2025");
  struct Expect {
    int row;
    const char* name;
    int64_t income, outgoing, change;
  };
  const Expect want[] = {{0, "April", 100, 30, 70},  {1, "May", 0, 0, 0},       {2, "June", 0, 0, 0},
                         {9, "January", 7, 0, 7},    {10, "Febuary", 0, 0, 0},  {11, "March", 0, 40, -40}};
  for (const Expect& w : want) {
    SCOPED_TRACE(w.row);
    EXPECT_EQ(s.rows[w.row].name, w.name);
    EXPECT_EQ(s.rows[w.row].income, Units(w.income));
    EXPECT_EQ(s.rows[w.row].outgoing, Units(w.outgoing));
    EXPECT_EQ(s.rows[w.row].change, Units(w.change));
  }
  EXPECT_EQ(s.income, Units(107));
  EXPECT_EQ(s.outgoing, Units(70));
  EXPECT_EQ(s.change, Units(37));
  EXPECT_EQ(InitialSummaryMonths()[10], "Feburary");
}

}  // namespace

}  // namespace analysis_financial_summary_test
