/*
 * Reads the balance-watch settings into a WatchFigures, looking each named account up in the data
 * module for its current balance.
 */
#include "shell/src/watch_figures.h"

#include "data/src/account_table.h"
#include "data/src/settings_db.h"

namespace lark::shell {

WatchFigures ReadWatchFigures(data::TDM& dm) {
  WatchFigures w;
  w.on = settingsDB::GetBool("BalWStatus");
  const int n = settingsDB::GetInt("BalWNum");
  // Any stored count other than 4, a missing or zero one included, gives 2.
  w.count = n == 4 ? 4 : 2;
  for (int i = 0; i < w.count; ++i) {
    QString name = settingsDB::GetText("BalWatch" + QString::number(i + 1));
    if (name.isEmpty() || name == "ERROR") name = kNoWatch;
    w.names[i] = name;
    if (name == kNoWatch) continue;
    if (auto acc = data::FindAccountByName(dm, name)) {
      w.balances[i] = acc->balance;
    } else {
      w.names[i] = i < 2 ? "Account not Found" : kNoWatch;
    }
  }
  return w;
}

}  // namespace lark::shell
