/*
 * Lists each account whose balance is negative and whose overdrawn warning is set, giving foreign
 * accounts their trimmed currency and home-currency accounts an empty one.
 */
#include "shell/src/window/overdrawn.h"

#include "data/src/account_table.h"

namespace lark::shell {

std::vector<OverdrawnAccount> OverdrawnAccounts(data::TDM& dm) {
  std::vector<OverdrawnAccount> out;
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (a.balance.IsNegative() && a.warnOverdrawn) out.push_back({a.name, a.balance, a.homeCurrency ? QString() : a.currencyType.trimmed()});
  return out;
}

}  // namespace lark::shell
