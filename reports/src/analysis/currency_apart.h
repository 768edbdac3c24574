// Amounts in different currencies never add up: accounts kept in a foreign
// currency are left out of every home-currency total (the balance overview,
// the history graphs, the financial summary) and shown apart, each currency
// with its own total, under a note that names them.
#pragma once

#include <QString>
#include <QStringList>
#include <set>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
struct AccountRow;
}  // namespace lark::data

namespace lark::reports {

struct CurrencyApart {
  QString currency;
  Money total;
  QStringList accounts;  // names, in the order given
};

// The accounts kept in a foreign currency (every status), by name and by
// code. An account's currency is fixed when it is opened.
struct ForeignAccounts {
  std::set<QString> names;
  std::set<int> codes;
  bool Has(const QString& name) const { return names.count(name) > 0; }
  bool HasCode(int code) const { return codes.count(code) > 0; }
};
ForeignAccounts FindForeignAccounts(data::TDM& dm);

// The foreign-currency accounts among `accounts` totalled per currency, by
// currency name.
std::vector<CurrencyApart> ForeignTotals(const std::vector<data::AccountRow>& accounts);

// "Shown apart, not in these totals (other currencies): US Dollar 1,234.56
// (Dollar Account)"; several currencies joined by "; ". Empty for none.
QString ApartNote(const std::vector<CurrencyApart>& apart);

}  // namespace lark::reports
