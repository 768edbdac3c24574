// Foreign-currency transactions for a sample data set: deposits and
// withdrawals entered in a foreign currency on the active accounts, most of
// them posted in home currency a few days later, a few deleted unposted and
// the rest left pending. Entry and posting go through the foreign entry and
// posting rules, so rows, balances and cost code totals agree as the
// program's own windows leave them. No box is shown. The same seed, range
// and count give the same transactions.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleForeignSummary {
  int entered = 0;
  int posted = 0;
  int deleted = 0;
  int pending = 0;
};

// Entry dates run from `from` to `to`; a posting is dated up to ten days
// after its entry, never after `to`. Needs active accounts and at least one
// currency; without them nothing is entered.
SampleForeignSummary SampleForeignTransactions(data::TDM& dm, uint64_t seed, TDateTime from, TDateTime to,
                                               int count);

}  // namespace lark::ledger
