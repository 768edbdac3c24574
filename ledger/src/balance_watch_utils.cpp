/*
 * Loads the balance-watch settings: whether watching is on, how many slots to show, and four
 * account names. Each shown slot is then filled with its account's current balance.
 */
#include "ledger/src/balance_watch_utils.h"

#include "data/src/account_table.h"
#include "data/src/settings_db.h"

namespace lark::ledger {

bool BalanceWatchEnabled() { return settingsDB::GetBool("BalWStatus"); }

int BalanceWatchCount() {
  const int n = settingsDB::GetInt("BalWNum");
  return n == 0 ? 2 : n;
}

void LoadBalanceWatch(data::TDM& dm, TBalanceWatchs& list) {
  for (int i = 0; i < 4; ++i) {
    QString name = settingsDB::GetText("BalWatch" + QString::number(i + 1));
    if (name.isEmpty() || name == "ERROR") name = kNoWatch;
    list.entries[i].name = name;
  }
  list.status = BalanceWatchEnabled();
  list.count = BalanceWatchCount();
  RefreshWatchedBalances(dm, list);
}

void RefreshWatchedBalances(data::TDM& dm, TBalanceWatchs& list) {
  list.count = BalanceWatchCount();
  for (int i = 0; i < 4; ++i) {
    TBalanceWatchs::Entry& e = list.entries[i];
    // Slots 3 and 4 are refreshed only when the count is exactly 4; otherwise they keep their name
    // and old balance.
    if (i >= 2 && list.count != 4) break;
    e.balance = Money();
    if (e.name == kNoWatch) continue;
    // A missing account shows "Account not Found" in the first two slots, while slots 3 and 4 are
    // reset to kNoWatch.
    if (auto acc = data::FindAccountByName(dm, e.name)) e.balance = acc->balance;
    else e.name = i < 2 ? "Account not Found" : kNoWatch;
  }
}

}  // namespace lark::ledger
