// The balance-watch list: up to four watched accounts with their last known
// balances, which the main window shows. Postings keep the balances current
// between refreshes (UpdateWatchedBalance in posting_engine.h); loading it
// from the settings and its window live with the balance watch.
#pragma once

#include <QString>
#include <array>

#include "common/src/money.h"

namespace lark::ledger {

inline constexpr char kNoWatch[] = "[-none-]";

struct TBalanceWatchs {
  struct Entry {
    QString name = kNoWatch;  // an account name, or "[-none-]" for an empty slot
    Money balance;
    QString currency;  // a foreign account's currency, shown with its balance
  };
  std::array<Entry, 4> entries{};
  bool status = false;  // the watch is switched on
  int count = 2;        // entries in use, 2 or 4
};

}  // namespace lark::ledger
