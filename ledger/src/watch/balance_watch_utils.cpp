/*
 * Keeps a TBalanceWatchs list in step with the settings store. Loading reads the four names, the
 * status and the count, then fills the balances from the account table. Saving writes the settings
 * and the list together and is reached only through the two- or four-account wrappers.
 * RefreshWatchedBalances can run on its own after postings or saves.
 */
#include "ledger/src/watch/balance_watch_utils.h"

#include "data/src/account_table.h"
#include "data/src/settings_db.h"

namespace lark::ledger {

bool BalanceWatchEnabled(data::TDM& dm) { return settingsDB::GetBool(dm, "BalWStatus"); }

int BalanceWatchCount(data::TDM& dm) {
  const int n = settingsDB::GetInt(dm, "BalWNum");
  return n == 0 ? 2 : n;
}

void LoadBalanceWatch(data::TDM& dm, TBalanceWatchs& list) {
  for (int i = 0; i < 4; ++i) {
    QString name = settingsDB::GetText(dm, "BalWatch" + QString::number(i + 1));
    if (name.isEmpty() || name == "ERROR") name = kNoWatch;
    list.entries[i].name = name;
  }
  list.status = BalanceWatchEnabled(dm);
  list.count = BalanceWatchCount(dm);
  // The count read just above is read again inside the refresh, so the settings value is the one
  // that counts.
  RefreshWatchedBalances(dm, list);
}

void RefreshWatchedBalances(data::TDM& dm, TBalanceWatchs& list) {
  // The settings value overwrites list.count, so a caller cannot refresh with a count the settings
  // do not hold.
  list.count = BalanceWatchCount(dm);
  for (int i = 0; i < 4; ++i) {
    TBalanceWatchs::Entry& e = list.entries[i];
    // With a count of 2, entries 3 and 4 are left exactly as they were, balance and currency
    // included.
    if (i >= 2 && list.count != 4) break;
    // Reset first, so an empty slot or a missing account ends with a zero balance and no currency.
    e.balance = Money();
    e.currency.clear();
    if (e.name == kNoWatch) continue;
    if (auto acc = data::FindAccountByName(dm, e.name)) {
      e.balance = acc->balance;
      // Home-currency accounts keep an empty currency, which means no currency is shown beside
      // their balance.
      if (!acc->homeCurrency) e.currency = acc->currencyType.trimmed();
    } else {
      e.name = i < 2 ? "Account not Found" : kNoWatch;
    }
  }
}

namespace {

// Names are stored exactly as given, so callers pass "[-none-]" for slots they do not use.
void SaveBalanceWatch(data::TDM& dm, TBalanceWatchs& list, const std::array<QString, 4>& names, bool on, int count) {
  for (int i = 0; i < 4; ++i) {
    settingsDB::SetText(dm, "BalWatch" + QString::number(i + 1), names[i]);
    list.entries[i].name = names[i];
  }
  settingsDB::SetBool(dm, "BalWStatus", on);
  settingsDB::SetInt(dm, "BalWNum", count);
  list.status = on;
  list.count = count;
}

}  // namespace

void SaveBalanceWatch2(data::TDM& dm, TBalanceWatchs& list, const QString& name1, const QString& name2, bool on) {
  SaveBalanceWatch(dm, list, {name1, name2, kNoWatch, kNoWatch}, on, 2);
}

void SaveBalanceWatch4(data::TDM& dm, TBalanceWatchs& list, const QString& name1, const QString& name2,
                       const QString& name3, const QString& name4, bool on) {
  SaveBalanceWatch(dm, list, {name1, name2, name3, name4}, on, 4);
}

}  // namespace lark::ledger
