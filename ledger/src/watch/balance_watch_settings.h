// The rules of the balance-watch settings window: the account lists (display
// names of the active accounts and "[-none-]", sorted), the entry each list
// starts on, which lists are enabled, and saving the choices.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "ledger/src/watch/balance_watch_list.h"

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

struct WatchChoices {
  QStringList names;             // the entries of each of the four lists
  std::array<int, 4> selected{};  // -1 when the watched account is not listed
  bool enabled = false;
  bool four = false;
};

// From the watch list; the display names come from the friendly-name cache.
WatchChoices WatchChoicesFor(data::TDM& dm, data::Tdc& dc, const TBalanceWatchs& list);

struct WatchEnabling {
  bool lists12 = false, lists34 = false, number = false;
};
// Lists 1 and 2 and the number list follow the box; lists 3 and 4 also need
// "4" chosen.
WatchEnabling WatchEnablingFor(bool enabled, bool four);

// Turns the chosen display names back into account names (an empty choice,
// "[-none-]" or a name that is no account is "[-none-]"), saves two or four
// watches and reads the balances again.
void SaveWatchChoices(data::TDM& dm, data::Tdc& dc, TBalanceWatchs& list, const std::array<QString, 4>& chosen,
                      bool four, bool enabled);

}  // namespace lark::ledger
