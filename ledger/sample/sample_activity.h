// What a user does with a data set after the postings of the sample:
// multiple entries, foreign-currency transactions entered and most of them
// posted later, a cost code renamed and another merged, and corrections and
// deletions of a few per cent of the transactions. Each goes through the
// rules of its window, so the balances and cost code totals stay what the
// remaining rows give. No box is shown; the same data set, seed and days
// give the same activity.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"
#include "ledger/sample/sample_cost_code_changes.h"
#include "ledger/sample/sample_edits.h"
#include "ledger/sample/sample_foreign.h"
#include "ledger/sample/sample_multi_entries.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleActivitySummary {
  SampleMultiSummary multiEntries;
  SampleForeignSummary foreign;
  SampleCostCodeChangeSummary costCodes;
  SampleEditSummary edits;
};

// Entries are dated over the last months up to `lastDay`, which the edits
// take as today. `transactions` (the postings already made) sets how much
// is done.
SampleActivitySummary RunSampleActivity(data::TDM& dm, uint64_t seed, TDateTime lastDay, int transactions);

}  // namespace lark::ledger
