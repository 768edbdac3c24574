// A deterministic sample data set for trying the program out and for
// measuring it: a dozen accounts of several types (two in foreign
// currencies), cost codes with targets over several financial years, and
// deposits, withdrawals and transfers spread over those years, some paid by
// cheque. Everything goes through the posting engine and the cost code
// ledger, so balances, AcTot, PostStamp and the cost code totals agree as
// the program's own postings leave them. The same seed, count and last day
// give the same data set.
#pragma once

#include <cstdint>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleOptions {
  // Postings, each leg of a transfer counting as one; every account has its
  // opening deposit even when this is fewer.
  int transactions = 1000;
  uint64_t seed = 1;
  // The last transaction date; the data reach back about four years from
  // it. 0: 31 December 2025.
  TDateTime lastDay = 0;
  // Postings per commit: a bulk run syncs once per this many, not at each.
  int postingsPerCommit = 500;
};

struct SampleSummary {
  int accounts = 0;
  int finYears = 0;
  int costCodeRows = 0;
  int deposits = 0;
  int withdrawals = 0;
  int transfers = 0;  // pairs of legs
};

// The last transaction date of these options.
TDateTime SampleLastDay(const SampleOptions& options);

// Fills a data set made by the new-data-set routine (its sample account and
// cost codes stay). With no financial-year start month stored, April is
// stored first.
SampleSummary FillSampleData(data::TDM& dm, const SampleOptions& options);

}  // namespace lark::ledger
