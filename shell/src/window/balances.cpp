/*
 * Adds up the active accounts' balances per currency and formats the sums as one line of text.
 */
#include "shell/src/window/balances.h"

#include <QStringList>
#include <map>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"

namespace lark::shell {

std::vector<CurrencyTotal> BalanceTotals(data::TDM& dm) {
  std::vector<CurrencyTotal> out;
  CurrencyTotal home{kHomeCurrencyName, Money(), 0};
  std::map<QString, CurrencyTotal> foreign;
  for (const data::AccountRow& a : data::ActiveAccounts(dm)) {
    // All home-currency accounts feed one total; the others are grouped by their currency name
    // with surrounding spaces trimmed, so "Euro " and "Euro" share a total, and the map keeps the
    // foreign totals in name order.
    CurrencyTotal& t = a.homeCurrency ? home : foreign[a.currencyType.trimmed()];
    if (!a.homeCurrency) t.currency = a.currencyType.trimmed();
    t.total = t.total + a.balance;
    ++t.accounts;
  }
  if (home.accounts > 0) out.push_back(home);
  for (auto& [name, t] : foreign) out.push_back(t);
  return out;
}

QString BalanceTotalsText(const std::vector<CurrencyTotal>& totals) {
  QStringList parts;
  for (const CurrencyTotal& t : totals) parts << "Total " + t.currency + " " + BalanceText(t.total);
  return parts.join("    ");
}

}  // namespace lark::shell
