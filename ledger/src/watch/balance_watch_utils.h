// The balance-watch list and its settings: "BalWatch1".."BalWatch4" (the
// watched account names), "BalWStatus" (on) and "BalWNum" (2 or 4), loaded
// with the balances read from the accounts, and saved from the watch window.
#pragma once

#include "ledger/src/watch/balance_watch_list.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

// "BalWStatus"; false when absent.
bool BalanceWatchEnabled(data::TDM& dm);
// "BalWNum"; 2 when absent or 0.
int BalanceWatchCount(data::TDM& dm);

// Reads the names, status and count, then the balances. An empty or
// "ERROR" name reads as "[-none-]".
void LoadBalanceWatch(data::TDM& dm, TBalanceWatchs& list);
// The balances of the watched accounts. Entries 1 and 2 whose account is gone
// read "Account not Found"; entries 3 and 4 go back to "[-none-]"; either
// with a balance of 0.
void RefreshWatchedBalances(data::TDM& dm, TBalanceWatchs& list);

// Two watched accounts: names 1 and 2, "[-none-]" for 3 and 4, the status
// and a count of 2, into the settings and the list.
void SaveBalanceWatch2(data::TDM& dm, TBalanceWatchs& list, const QString& name1, const QString& name2, bool on);
// Four watched accounts, the status and a count of 4.
void SaveBalanceWatch4(data::TDM& dm, TBalanceWatchs& list, const QString& name1, const QString& name2,
                       const QString& name3, const QString& name4, bool on);

}  // namespace lark::ledger
