#include "ledger/src/watch/balance_watch_utils.h"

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
    if (i >= 2 && list.count != 4) break;
    e.balance = Money();
    if (e.name == kNoWatch) continue;
    if (auto acc = data::FindAccountByName(dm, e.name)) e.balance = acc->balance;
    else e.name = i < 2 ? "Account not Found" : kNoWatch;
  }
}

namespace {

void SaveBalanceWatch(TBalanceWatchs& list, const std::array<QString, 4>& names, bool on, int count) {
  for (int i = 0; i < 4; ++i) {
    settingsDB::SetText("BalWatch" + QString::number(i + 1), names[i]);
    list.entries[i].name = names[i];
  }
  settingsDB::SetBool("BalWStatus", on);
  settingsDB::SetInt("BalWNum", count);
  list.status = on;
  list.count = count;
}

}  // namespace

void SaveBalanceWatch2(TBalanceWatchs& list, const QString& name1, const QString& name2, bool on) {
  SaveBalanceWatch(list, {name1, name2, kNoWatch, kNoWatch}, on, 2);
}

void SaveBalanceWatch4(TBalanceWatchs& list, const QString& name1, const QString& name2, const QString& name3,
                       const QString& name4, bool on) {
  SaveBalanceWatch(list, {name1, name2, name3, name4}, on, 4);
}

}  // namespace lark::ledger
