/*
 * Works out a financial year's income and outgoing per month and in total, in the home currency,
 * with foreign-currency accounts totalled apart per currency. Transactions are read once through
 * the year's date filter and transfers are dropped. Each remaining one goes either into its
 * currency's apart figures or into a month slot, and the month slots are then laid out in
 * financial-year order.
 */
#include "reports/src/analysis/financial_summary.h"

#include <map>
#include <set>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::reports {

std::array<QString, 12> InitialSummaryMonths() {
  return {"April",   "May",      "June",    "July",    "August",   "September",
          "October", "November", "December", "January", "Feburary", "March"};
}

// Exact, case-sensitive names; transactions of these four types are left out of every figure.
bool IsTransferType(const QString& tranType) {
  return tranType == "Auto Tran Out" || tranType == "Auto Tran In" || tranType == "Transfer Out" ||
         tranType == "Transfer In";
}

FinancialSummary CalculateFinancialSummary(data::TDM& dm, const QString& finYear) {
  const int start = ledger::FinStartMonth(dm);
  std::map<int, QString> foreignCurrency;  // by account code
  std::map<QString, SummaryApart> apart;
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (!a.homeCurrency) {
      foreignCurrency[a.code] = a.currencyType.trimmed();
      SummaryApart& c = apart[a.currencyType.trimmed()];
      c.currency = a.currencyType.trimmed();
      c.accounts << a.name;
    }
  std::set<QString> used;
  // Indexed by calendar month 1..12; slot 0 stays unused.
  std::array<Money, 13> income{}, outgoing{};
  for (const data::TransactionRow& r : data::Transactions(dm, ledger::FinYearDateFilter(dm, finYear))) {
    if (IsTransferType(r.tranType)) continue;
    if (const auto f = foreignCurrency.find(r.acCode); f != foreignCurrency.end()) {
      // Another currency: never added to the home-currency figures.
      apart[f->second].income += r.acIn;
      apart[f->second].outgoing += r.acOut;
      used.insert(f->second);
      continue;
    }
    const int m = DecodeDate(r.tranDate).month;
    income[m] += r.acIn;
    outgoing[m] += r.acOut;
  }
  FinancialSummary s;
  for (int m = 1; m <= 12; ++m) {
    // Row position counts from the start month: with start 4, April goes to row 0 and January to
    // row (1 - 4 + 12) % 12 = 9.
    SummaryMonth& row = s.rows[(m - start + 12) % 12];
    row = {m, ledger::numtolmonth(m), income[m], outgoing[m], income[m] - outgoing[m]};
    s.income += income[m];
    s.outgoing += outgoing[m];
  }
  s.change = s.income - s.outgoing;
  // Only currencies with a transaction in the year are listed, in currency-name order; each one
  // names all its foreign accounts, even those without a transaction.
  for (const QString& c : used) s.apart.push_back(apart[c]);
  return s;
}

QString SummaryApartNote(const std::vector<SummaryApart>& apart) {
  if (apart.empty()) return {};
  QStringList parts;
  for (const SummaryApart& c : apart)
    parts << c.currency + " in " + MoneyToDisplayText(c.income) + ", out " + MoneyToDisplayText(c.outgoing) + " (" +
                 c.accounts.join(", ") + ")";
  return "Shown apart, not in these figures (other currencies): " + parts.join("; ");
}

std::vector<QString> FinancialSummaryYears(data::TDM& dm) { return data::FinYearRows(dm); }

}  // namespace lark::reports
