// Standing instructions for a sample data set: a few dozen credits, debits
// and transfers of every period on its active home-currency accounts, most
// live and some months behind (so the next start-up has catching up to do),
// a few with stop dates and a few stopped. The same seed and day give the
// same instructions.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleInstructionCount {
  int credits = 0;
  int debits = 0;
  int transfers = 0;
};

// Needs at least two active home-currency accounts for transfers; with
// fewer only credits and debits are added. Cost codes are taken from the
// financial year of `today` ("[none]" when it has none).
SampleInstructionCount AddSampleInstructions(data::TDM& dm, uint64_t seed, TDateTime today);

}  // namespace lark::ledger
