// Monthly status: the statement periods seen from today, short months
// included, and the totals of each period.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/transaction_table.h"
#include "reports/src/monthly/monthly_status.h"
#include "tests/data/data_fixture.h"

namespace monthly_monthly_status_test {

using namespace lark;
using namespace lark::reports;

namespace {

// Dereferences EncodeDate's result, so only valid dates may be passed.
TDateTime Day(int y, int m, int d) { return *EncodeDate(y, m, d); }

// The statement date is the next statement day on or after today. The current period runs from one
// month before it to the day before it, and the previous period is one month earlier. Today being
// 15 March itself gives 15 March, not 15 April.
TEST(StatementPeriods, FromTheStatementDayAndToday) {
  struct Case {
    int day;
    TDateTime today, statement, currentFrom, currentTo, previousFrom, previousTo;
  };
  const Case cases[] = {
      {15, Day(2025, 3, 20), Day(2025, 4, 15), Day(2025, 3, 15), Day(2025, 4, 14), Day(2025, 2, 15), Day(2025, 3, 14)},
      {15, Day(2025, 3, 15), Day(2025, 3, 15), Day(2025, 2, 15), Day(2025, 3, 14), Day(2025, 1, 15), Day(2025, 2, 14)},
      {5, Day(2025, 1, 10), Day(2025, 2, 5), Day(2025, 1, 5), Day(2025, 2, 4), Day(2024, 12, 5), Day(2025, 1, 4)},
      // Days the month does not have fall on its last day.
      {31, Day(2025, 4, 10), Day(2025, 4, 30), Day(2025, 3, 31), Day(2025, 4, 29), Day(2025, 2, 28), Day(2025, 3, 30)},
      {30, Day(2024, 2, 20), Day(2024, 2, 29), Day(2024, 1, 30), Day(2024, 2, 28), Day(2023, 12, 30), Day(2024, 1, 29)},
      {29, Day(2025, 3, 1), Day(2025, 3, 29), Day(2025, 2, 28), Day(2025, 3, 28), Day(2025, 1, 29), Day(2025, 2, 27)},
  };
  for (const Case& c : cases) {
    // Half a day is added to today, yet each result is compared to a plain date, so the time of
    // day must not move it.
    const StatementPeriods p = PeriodsFor(c.day, c.today + 0.5);
    SCOPED_TRACE(c.day);
    // The streamed short dates only make a failure readable.
    EXPECT_EQ(p.statementDate, c.statement) << DateToShortText(p.statementDate).toStdString();
    EXPECT_EQ(p.currentFrom, c.currentFrom) << DateToShortText(p.currentFrom).toStdString();
    EXPECT_EQ(p.currentTo, c.currentTo);
    EXPECT_EQ(p.previousFrom, c.previousFrom) << DateToShortText(p.previousFrom).toStdString();
    EXPECT_EQ(p.previousTo, c.previousTo);
  }
}

// ds is declared before dm, so it is built first and dm binds to it.
struct MonthlyStatusTest : ::testing::Test {
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();

  // Defaults to statement day 15 and an active account.
  void AddAccount(int code, const QString& name, bool statementDue, int day = 15,
                  const QString& status = data::kStatusActive) {
    data::AccountRow a;
    a.code = code;
    a.name = name;
    a.status = status;
    a.warnStatementDue = statementDue;
    a.statementDay = day;
    data::AppendAccount(dm, a);
  }
  void Post(const QString& account, TDateTime date, int in, int out) {
    data::TransactionRow r;
    r.acName = account;
    r.tranDate = date;
    r.acIn = Money::FromUnits(in);
    r.acOut = Money::FromUnits(out);
    r.details = "x";
    data::AppendTransaction(dm, r);
  }
};

// Amex has the reminder but is closed and Cash has none, so only Visa is listed.
TEST_F(MonthlyStatusTest, OnlyAccountsWithTheStatementReminder) {
  AddAccount(2, "Visa", true);
  AddAccount(3, "Amex", true, 15, data::kStatusClosed);
  AddAccount(4, "Cash", false);
  EXPECT_EQ(MonthlyStatusAccounts(dm), QStringList{"Visa"});
}

// Statement day 15, today 20 March: current period 15 March to 14 April,
// previous 15 February to 14 March.
TEST_F(MonthlyStatusTest, TotalsOfAPeriodStartingInThePreviousMonth) {
  // The previous period, 15 Feb to 14 Mar, holds 1 + 10 in and 2 + 20 out. The current one, 15 Mar
  // to 14 Apr, holds 100 + 300 in and 200 + 400 out. The rows of 14 Feb and 15 Apr and the Amex
  // row count nowhere.
  AddAccount(2, "Visa", true);
  Post("Visa", Day(2025, 2, 14), 1000, 1000);  // before the previous period
  Post("Visa", Day(2025, 2, 15), 1, 2);        // its first day
  Post("Visa", Day(2025, 3, 14), 10, 20);
  Post("Visa", Day(2025, 3, 15), 100, 200);  // the current period's first day
  Post("Visa", Day(2025, 4, 14), 300, 400);
  Post("Visa", Day(2025, 4, 15), 5000, 5000);  // the next period
  Post("Amex", Day(2025, 3, 16), 7000, 7000);
  // Asked as "visa", so the account name matches without case; an unknown name gives an empty
  // result.
  const auto s = CalculateMonthlyStatus(dm, "visa", Day(2025, 3, 20));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->periods.statementDate, Day(2025, 4, 15));
  EXPECT_EQ(s->totals.previousIn, Money::FromUnits(11));
  EXPECT_EQ(s->totals.previousOut, Money::FromUnits(22));
  EXPECT_EQ(s->totals.currentIn, Money::FromUnits(400));
  EXPECT_EQ(s->totals.currentOut, Money::FromUnits(600));
  EXPECT_FALSE(CalculateMonthlyStatus(dm, "Nobody", Day(2025, 3, 20)));
}

// Statement day 31 on 10 April: the previous period runs 28 Feb to 30 Mar with in of 1 + 2 = 3.
// The current period starts 31 Mar with out of 4 + 8 = 12.
TEST_F(MonthlyStatusTest, StatementDayPastTheMonthEnd) {
  AddAccount(2, "Loan", true, 31);
  Post("Loan", Day(2025, 2, 28), 1, 0);  // previous period from 28 February
  Post("Loan", Day(2025, 3, 30), 2, 0);
  Post("Loan", Day(2025, 3, 31), 0, 4);  // current period from 31 March
  Post("Loan", Day(2025, 4, 29), 0, 8);
  const auto s = CalculateMonthlyStatus(dm, "Loan", Day(2025, 4, 10));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totals.previousIn, Money::FromUnits(3));
  EXPECT_EQ(s->totals.currentOut, Money::FromUnits(12));
}

}  // namespace

}  // namespace monthly_monthly_status_test
