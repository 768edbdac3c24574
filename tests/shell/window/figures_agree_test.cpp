// The figures of the windows that total balances agree with each other, in
// the home currency, with debts below zero: Display Balances, Balance
// Overview, the balance history's latest month and the financial summary,
// on a household with a current account, a saver, a card, a car loan and a
// US-dollar account. Worked by hand:
//   Current  +2,000.00 salary +5,000.00 loan drawn -300.00 bills
//            -200.00 paid to the card                      =  6,500.00
//   Saver    +1,000.00 gift                                =  1,000.00
//   Visa     -450.25 shopping +200.00 payment              =   -250.25
//   Car Loan -5,000.00 drawn                               = -5,000.00
//   Dollar   +700.00 (US Dollar, never added to the above) =    700.00
// Savings 7,500.00, debts -5,250.25, overall 2,249.75; the year's income
// 3,000.00 less outgoings 750.25 is the same 2,249.75, transfers left out.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "ledger/src/automatic/balance_history.h"
#include "ledger/src/posting/posting_engine.h"
#include "reports/src/analysis/balance_history.h"
#include "reports/src/analysis/financial_summary.h"
#include "shell/src/window/balances.h"
#include "tests/ledger/ledger_fixture.h"

namespace window_figures_agree_test {

using namespace lark;
using fixture::Day;
using fixture::Units;

namespace {

struct FiguresAgreeTest : ::testing::Test {
  fixture::LedgerData data;
  const TDateTime today = Day(2026, 6, 15);

  void Account(const QString& name, int code, const char* group, const QString& currency = {}) {
    data::AccountRow a = fixture::ActiveAccount(name, code);
    a.investGroup = group;
    a.homeCurrency = currency.isEmpty();
    a.currencyType = currency;
    data.AddAccount(a);
  }
  void SetUp() override {
    Account("Current", 2, "Savings - Short Term");
    Account("Saver", 3, "Savings - Long Term");
    Account("Visa", 4, "Debts - Short Term");
    Account("Car Loan", 5, "Debts - Long Term");
    Account("Dollar", 6, "Savings - Short Term", "US Dollar");
    ledger::PostingEngine engine(data.dm, nullptr, [this] { return today + 0.5; });
    const auto post = [&](const char* account, double amount, const char* details) {
      ledger::PostingRequest r;
      r.ac_name = account;
      r.amount = Units(amount < 0 ? -amount : amount);
      r.details = details;
      r.tran_type = amount < 0 ? "Card Purchase" : "Paid In";
      r.tran_date = Day(2026, 6, 2);
      amount < 0 ? engine.PostWithdrawal(r) : engine.PostDeposit(r);
    };
    const auto transfer = [&](const char* from, const char* to, double amount) {
      engine.PostTransfer({from, to, Units(amount), Units(amount), "move", Day(2026, 6, 3)});
    };
    post("Current", 2000, "Salary");
    transfer("Car Loan", "Current", 5000);
    post("Current", -300, "Bills");
    transfer("Current", "Visa", 200);
    post("Saver", 1000, "Gift");
    post("Visa", -450.25, "Shopping");
    post("Dollar", 700, "Dollars in");
    ledger::UpdateBalanceHistory(data.dm, today);
  }
};

Money LastPoint(const std::vector<reports::HistoryPoint>& series) {
  return series.empty() ? Money() : series.back().balance;
}
Money LastStacked(const reports::StackedGraph& g) {
  return LastPoint(g.series[0]) + LastPoint(g.series[1]) + LastPoint(g.series[2]);
}

TEST_F(FiguresAgreeTest, EveryWindowsTotalIsTheSameHomeCurrencyFigure) {
  const std::vector<shell::CurrencyTotal> display = shell::BalanceTotals(data.dm);
  ASSERT_EQ(display.size(), 2u);
  ASSERT_EQ(display[0].currency, shell::kHomeCurrencyName);
  const reports::BalanceOverview overview = reports::CalculateBalanceOverview(data.dm);
  const reports::FinancialSummary summary = reports::CalculateFinancialSummary(data.dm, "2026/2027");

  const struct {
    const char* what;
    Money figure;
    Money expected;
  } cases[] = {
      {"Display Balances, home currency", display[0].total, Units(2249.75)},
      {"Display Balances, US Dollar", display[1].total, Units(700)},
      {"Balance Overview, savings", overview.savings, Units(7500)},
      {"Balance Overview, debts (owed, below zero)", overview.debts, Units(-5250.25)},
      {"Balance Overview, overall", overview.overall, display[0].total},
      {"Balance Overview, US Dollar apart", overview.apart.at(0).total, display[1].total},
      {"history, total of the month", LastPoint(reports::OverviewGraph(data.dm, today, false).points),
       display[0].total},
      {"history, savings of the month", LastStacked(reports::SavingsGraph(data.dm, today)), overview.savings},
      {"history, debts of the month", LastStacked(reports::DebtsGraph(data.dm, today)), overview.debts},
      // Nothing was held before June: worked back in the home currency alone.
      {"history worked back, start of June", reports::WorkedBackBalances(data.dm, 0, Day(2026, 6, 1), today).at(0),
       Money()},
      {"financial summary, income", summary.income, Units(3000)},
      {"financial summary, change of the year", summary.change, display[0].total},
      {"financial summary, US Dollar in apart", summary.apart.at(0).income, display[1].total},
  };
  for (const auto& c : cases) EXPECT_EQ(c.figure, c.expected) << c.what;

  EXPECT_EQ(overview.apart.at(0).currency, "US Dollar");
  EXPECT_EQ(overview.apart.at(0).accounts, QStringList{"Dollar"});
  EXPECT_EQ(summary.apart.at(0).currency, "US Dollar");
  // The notes name what is kept apart.
  EXPECT_EQ(reports::ApartNote(overview.apart), "Shown apart, not in these totals (other currencies): US Dollar " +
                                                     MoneyToDisplayText(Units(700)) + " (Dollar)");
  EXPECT_TRUE(reports::HistoryApartNote(data.dm).contains("(Dollar)"));
  // A debt reads as a debt wherever a balance is written out.
  EXPECT_EQ(shell::BalanceTotalsText(display), "Total Home Currency " + MoneyToDisplayText(Units(2249.75)) +
                                                   "    Total US Dollar " + MoneyToDisplayText(Units(700)));
  EXPECT_EQ(BalanceText(overview.debts), MoneyToDisplayText(Units(-5250.25)) + " owed");
}

}  // namespace

}  // namespace window_figures_agree_test
