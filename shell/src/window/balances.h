// The totals under "Account Balances": the active accounts' balances added up
// per currency, since amounts in different currencies do not add.
#pragma once

#include <QString>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::shell {

inline constexpr char kHomeCurrencyName[] = "Home Currency";

struct CurrencyTotal {
  QString currency;  // kHomeCurrencyName, or a foreign account's currency
  Money total;
  int accounts = 0;
};

// The home currency first (when any account is kept in it), then the foreign
// currencies by name.
std::vector<CurrencyTotal> BalanceTotals(data::TDM& dm);

// "Total Home Currency 1,234.56    Total Euro -12.00 owed"
QString BalanceTotalsText(const std::vector<CurrencyTotal>& totals);

}  // namespace lark::shell
