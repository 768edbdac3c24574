// Sample multiple transaction entries: deposits and withdrawals of one to
// five lines on the active accounts of a data set, some with cost codes and
// some with details typed as short codes (a few short codes are given texts
// first). Every entry goes through the rules of the multi-entry window,
// entered on its own date, and is chosen so that no question or warning box
// comes up: the run needs no one to answer. The same data set, seed, dates
// and count give the same entries.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

struct SampleMultiSummary {
  int entries = 0;
  int lines = 0;
  int depositLines = 0;
  int withdrawalLines = 0;
  int costCodedLines = 0;
  int shortCodedLines = 0;
};

// `count` entries dated evenly from `from` to `to`. The friendly names and
// working caches are made for the run when no cache module `dc` is given,
// else rebuilt in it. An account whose entry would warn either way is passed over, so
// fewer entries can result when most accounts are near their limits.
SampleMultiSummary SampleMultiEntries(data::TDM& dm, uint64_t seed, TDateTime from, TDateTime to, int count,
                                      data::Tdc* dc = nullptr);

}  // namespace lark::ledger
