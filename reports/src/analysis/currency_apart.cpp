/*
 * Finds the accounts kept in a foreign currency and totals them per currency, so the home-currency
 * reports can leave them out and show them beneath their figures through ApartNote.
 */
#include "reports/src/analysis/currency_apart.h"

#include <map>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"

namespace lark::reports {

ForeignAccounts FindForeignAccounts(data::TDM& dm) {
  ForeignAccounts f;
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (!a.homeCurrency) {
      f.names.insert(a.name);
      f.codes.insert(a.code);
    }
  return f;
}

std::vector<CurrencyApart> ForeignTotals(const std::vector<data::AccountRow>& accounts) {
  std::map<QString, CurrencyApart> byCurrency;
  for (const data::AccountRow& a : accounts) {
    if (a.homeCurrency) continue;
    // Keyed by the trimmed currency name, so "USD" and "USD " share one total and the result comes
    // out in currency-name order; accounts keep the order given.
    CurrencyApart& c = byCurrency[a.currencyType.trimmed()];
    c.currency = a.currencyType.trimmed();
    c.total += a.balance;
    c.accounts << a.name;
  }
  std::vector<CurrencyApart> out;
  for (auto& [name, c] : byCurrency) out.push_back(c);
  return out;
}

QString ApartNote(const std::vector<CurrencyApart>& apart) {
  if (apart.empty()) return {};
  QStringList parts;
  for (const CurrencyApart& c : apart)
    parts << c.currency + " " + MoneyToDisplayText(c.total) + " (" + c.accounts.join(", ") + ")";
  return "Shown apart, not in these totals (other currencies): " + parts.join("; ");
}

}  // namespace lark::reports
