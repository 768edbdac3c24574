// Edits of a filled sample data set, as a user correcting entries would make
// them through "Transaction Edit/Delete": a deterministic few per cent of the
// transactions get a new amount, date (some into another financial year),
// cost code (to and from "[none]"), account, type or details, or are
// deleted, transfer legs and conversion transfers among them. Every change
// goes through the window's rules (TransactionEdit), so balances and cost
// code totals stay what the remaining rows give; AcTot is no longer a
// running total afterwards. Runs without showing a box: every question is
// answered Yes.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleEditSummary {
  int dates = 0;
  int yearMoves = 0;  // dates moved into another financial year
  int costCodes = 0;
  int amounts = 0;
  int accounts = 0;
  int types = 0;
  int details = 0;
  int deletions = 0;
  int transferLegs = 0;    // of the above, on a leg of a transfer
  int conversionLegs = 0;  // of those, the leg of a foreign account (a conversion)
  int Total() const { return dates + costCodes + amounts + accounts + types + details + deletions; }
};

// Edits about `percent` per cent of the rows; no new date lies after `today`.
// The same data set, seed and day give the same edits.
SampleEditSummary SampleEdits(data::TDM& dm, uint64_t seed, TDateTime today, int percent = 3);

}  // namespace lark::ledger
