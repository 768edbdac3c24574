#include "ledger/sample/sample_activity.h"

#include <algorithm>

namespace lark::ledger {

SampleActivitySummary RunSampleActivity(data::TDM& dm, uint64_t seed, TDateTime lastDay, int transactions) {
  const TDateTime last = DateOf(lastDay);
  const TDateTime from = last - 150;
  SampleActivitySummary s;
  // Each part draws from its own seed, so adding one leaves the others as
  // they were.
  s.multiEntries = SampleMultiEntries(dm, seed + 11, from, last, std::max(3, transactions / 200));
  s.foreign = SampleForeignTransactions(dm, seed + 12, from, last, std::max(4, transactions / 200));
  s.costCodes = SampleCostCodeChanges(dm, seed + 13);
  s.edits = SampleEdits(dm, seed + 14, last);
  return s;
}

}  // namespace lark::ledger
