/*
 * Translates between a TBalanceWatchs list and the state of the settings window: the sorted list
 * entries, the selected index of each list and the boxes. Saving writes the chosen names back
 * through the balance-watch save functions and then reads the balances again.
 */
#include "ledger/src/watch/balance_watch_settings.h"

#include <algorithm>

#include "data/src/friendly_names.h"
#include "ledger/src/watch/balance_watch_utils.h"

namespace lark::ledger {

WatchChoices WatchChoicesFor(data::TDM& dm, data::Tdc& dc, const TBalanceWatchs& list) {
  WatchChoices c;
  c.names = FriendlyNames::AccountListWithDefault(dm, dc, false).mergedNames;
  c.names << kNoWatch;
  // The sort ignores case, so "[-none-]" is placed among the account names in order rather than at
  // the end.
  std::sort(c.names.begin(), c.names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (int i = 0; i < 4; ++i) {
    const QString& name = list.entries[i].name;
    // indexOf gives -1 when the account's display name is not among the listed names, which leaves
    // that list with no selection.
    c.selected[i] = c.names.indexOf(name == kNoWatch ? QString(kNoWatch) : FriendlyNames::MergedNameOf(dc, name));
  }
  c.enabled = list.status;
  c.four = list.count == 4;
  return c;
}

// For example, enabled with "2" chosen gives {true, false, true}, and disabled gives all false
// whatever four is.
WatchEnabling WatchEnablingFor(bool enabled, bool four) { return {enabled, enabled && four, enabled}; }

void SaveWatchChoices(data::TDM& dm, data::Tdc& dc, TBalanceWatchs& list, const std::array<QString, 4>& chosen,
                      bool four, bool enabled) {
  std::array<QString, 4> names;
  for (int i = 0; i < 4; ++i) {
    const QString name =
        chosen[i].isEmpty() || chosen[i] == kNoWatch ? QString("ERROR") : FriendlyNames::AccountNameOf(dc, chosen[i]);
    // Any name that comes out as "ERROR", whether set just above or returned by AccountNameOf, is
    // stored as "[-none-]".
    names[i] = name == "ERROR" ? QString(kNoWatch) : name;
  }
  if (four)
    SaveBalanceWatch4(dm, list, names[0], names[1], names[2], names[3], enabled);
  else
    SaveBalanceWatch2(dm, list, names[0], names[1], enabled);
  RefreshWatchedBalances(dm, list);
}

}  // namespace lark::ledger
