// The balance-watch figures the main window shows: whether the watch is on,
// two or four accounts, their names and balances, as the settings
// "BalWStatus", "BalWNum" and "BalWatch1".."BalWatch4" and the accounts'
// current balances give them.
#pragma once

#include <QString>
#include <array>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::shell {

inline constexpr const char* kNoWatch = "[-none-]";

struct WatchFigures {
  bool on = false;
  int count = 2;  // 2 or 4
  std::array<QString, 4> names{kNoWatch, kNoWatch, kNoWatch, kNoWatch};
  std::array<Money, 4> balances{};
};

// Names that are no account any more read "Account not Found" (entries 1 and
// 2) or "[-none-]" (entries 3 and 4), with a balance of 0.
WatchFigures ReadWatchFigures(data::TDM& dm);

}  // namespace lark::shell
