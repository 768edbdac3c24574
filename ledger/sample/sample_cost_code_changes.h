// Cost code changes on a filled sample data set, made the way the cost code
// management window makes them but without asking anything: one cost code
// renamed in one financial year, and another merged into a third in one
// financial year. The same seed on the same data set makes the same changes.
#pragma once

#include <QString>
#include <cstdint>

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct SampleCostCodeChange {
  QString year;
  QString from;
  QString to;
};

struct SampleCostCodeChangeSummary {
  SampleCostCodeChange renamed;  // empty when no year had a cost code
  SampleCostCodeChange merged;   // empty when no year had three cost codes
};

SampleCostCodeChangeSummary SampleCostCodeChanges(data::TDM& dm, uint64_t seed);

}  // namespace lark::ledger
