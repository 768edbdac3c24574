// The forecast profiles around month ends and year-ago months, and the
// 28-day projection from them.
#include <gtest/gtest.h>

#include "reports/src/analysis/balance_forecast.h"
#include "tests/reports/analysis/analysis_fixture.h"

namespace analysis_balance_forecast_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

TEST(ForecastDivision, RoundsToTheNearestTenThousandth) {
  const std::pair<int64_t, int64_t> cases[] = {{10, 3}, {5, 2}, {1, 0}, {2, 1}, {-10, -3}, {-5, -2}, {3000000, 1000000}};
  for (const auto& [raw, third] : cases) EXPECT_EQ(DivideBy3(Money::FromRaw(raw)).raw(), third) << raw;
}

struct ForecastTest : fixture::AnalysisData {};

TEST_F(ForecastTest, ProfilesAtAMonthEnd) {
  AddAccount(1, "Bank", 1000);
  // Today 31 May 2025: forecast 1 from 28 February (three months back,
  // clipped) to 30 May; forecast 2 from 31 May 2024 to 29 June 2024, the
  // day before 31 May 2024 moved on one month (30 June).
  struct Case {
    TDateTime date;
    int64_t in, out;
  };
  const Case rows[] = {
      {Day(2025, 2, 27), 3000, 0},  // before the three months
      {Day(2025, 2, 28), 30, 0},    // their first day
      {Day(2025, 3, 31), 300, 0},   // the 31st, only once in the three months, still divided by 3
      {Day(2025, 5, 30), 0, 60},
      {Day(2025, 5, 31), 9000, 0},  // today: not part of forecast 1
      {Day(2024, 5, 30), 0, 500},   // the day before one year ago
      {Day(2024, 5, 31), 50, 0},    // exactly one year ago
      {Day(2024, 6, 29), 7, 0},
      {Day(2024, 6, 30), 800, 0},   // one year ago plus one month
  };
  for (const Case& c : rows) Row("Bank", 1, c.date, c.in, c.out);
  Row("Other", 2, Day(2025, 4, 10), 99, 0);

  const ForecastProfiles p = CalculateProfiles(dm, "Bank", Day(2025, 5, 31));
  EXPECT_EQ(p.threeMonths[27], Units(10));
  EXPECT_EQ(p.threeMonths[30], Units(100));
  EXPECT_EQ(p.threeMonths[29], Units(-20));
  EXPECT_EQ(p.threeMonths[26], Money());
  EXPECT_EQ(p.threeMonths[9], Money());
  EXPECT_EQ(p.yearAgo[30], Units(50));
  EXPECT_EQ(p.yearAgo[28], Units(7));
  EXPECT_EQ(p.yearAgo[29], Money());

  const ForecastOutcome out = CalculateForecast(dm, "bank", Day(2025, 5, 31));
  ASSERT_TRUE(out.ok());
  ASSERT_EQ(out.days.size(), 28u);
  EXPECT_EQ(out.days[0].date, Day(2025, 5, 31));
  EXPECT_EQ(out.days[0].forecast1, Units(1100));  // the 31st
  EXPECT_EQ(out.days[0].forecast2, Units(1050));
  EXPECT_EQ(out.days[27].date, Day(2025, 6, 27));
  EXPECT_EQ(out.days[27].forecast1, Units(1100));
  EXPECT_EQ(out.days[27].forecast2, Units(1050));
}

TEST_F(ForecastTest, NoRowsKeepsTheBalanceAndNoAccountIsRefused) {
  AddAccount(1, "Bank", 250);
  const ForecastOutcome out = CalculateForecast(dm, "Bank", Day(2025, 3, 15));
  ASSERT_TRUE(out.ok());
  for (const ForecastDay& d : out.days) {
    EXPECT_EQ(d.forecast1, Units(250));
    EXPECT_EQ(d.forecast2, Units(250));
  }
  for (const QString& name : {QString(), QString("Nobody")}) {
    const ForecastOutcome none = CalculateForecast(dm, name, Day(2025, 3, 15));
    EXPECT_EQ(none.error, kForecastNoAccount);
    EXPECT_TRUE(none.days.empty());
  }
}

// Each day adds its own day's value once, the balance carried on.
TEST(ForecastProjection, AddsEachDayOfTheMonthAsItComes) {
  ForecastProfiles p;
  p.threeMonths[0] = Units(5);    // the 1st
  p.threeMonths[30] = Units(-2);  // the 31st
  p.yearAgo[14] = Units(1);       // the 15th
  struct Case {
    TDateTime start;
    int k;
    int64_t f1, f2;
  };
  const Case cases[] = {
      {Day(2025, 4, 30), 0, 100, 100}, {Day(2025, 4, 30), 1, 105, 100},   // April has no 31st
      {Day(2025, 4, 30), 15, 105, 101}, {Day(2025, 5, 30), 1, 98, 100},   // 31 May
      {Day(2025, 5, 30), 2, 103, 100}, {Day(2025, 2, 1), 27, 105, 101},   // 1 to 28 February
      {Day(2024, 2, 1), 27, 105, 101},
  };
  for (const Case& c : cases) {
    const auto days = ProjectBalances(p, Units(100), c.start);
    SCOPED_TRACE(c.k);
    EXPECT_EQ(days[c.k].date, c.start + c.k);
    EXPECT_EQ(days[c.k].forecast1, Units(c.f1));
    EXPECT_EQ(days[c.k].forecast2, Units(c.f2));
  }
}

}  // namespace

}  // namespace analysis_balance_forecast_test
