#include "ledger/sample/sample_cost_code_changes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "ledger/src/costcodes/cost_code_management.h"
#include "ledger/sample/sample_random.h"

namespace lark::ledger {
namespace {

size_t Below(SampleRandom& rnd, size_t n) { return static_cast<size_t>(rnd.Between(0, static_cast<int64_t>(n) - 1)); }

// The years that have at least `least` cost codes.
std::vector<QString> YearsWith(const CostCodeManagement& m, size_t least) {
  std::vector<QString> years;
  for (const QString& y : m.Years())
    if (m.Rows(y).size() >= least) years.push_back(y);
  return years;
}

// A name the year has in no letter case: `base`, else with a number.
QString FreeName(const CostCodeManagement& m, const QString& year, const QString& base) {
  for (int n = 1;; ++n) {
    const QString name = n == 1 ? base : base + " " + QString::number(n);
    bool taken = false;
    for (const data::CostCodeYear& r : m.Rows(year)) taken = taken || r.name.compare(name, Qt::CaseInsensitive) == 0;
    if (!taken) return name;
  }
}

}  // namespace

SampleCostCodeChangeSummary SampleCostCodeChanges(data::TDM& dm, uint64_t seed) {
  CostCodeManagement m(dm, 0);
  SampleRandom rnd(seed);
  SampleCostCodeChangeSummary sum;

  const std::vector<QString> renameYears = YearsWith(m, 1);
  if (!renameYears.empty()) {
    const QString year = renameYears[Below(rnd, renameYears.size())];
    const std::vector<data::CostCodeYear> rows = m.Rows(year);
    const QString from = rows[Below(rnd, rows.size())].name;
    const QString to = FreeName(m, year, "Sundries");
    m.RenameCostCode(year, from, to, RenameDecision::Rename);
    sum.renamed = {year, from, to};
  }

  const std::vector<QString> mergeYears = YearsWith(m, 3);
  if (!mergeYears.empty()) {
    const QString year = mergeYears[Below(rnd, mergeYears.size())];
    std::vector<data::CostCodeYear> rows = m.Rows(year);
    // Neither the renamed cost code nor its new name takes part.
    if (year == sum.renamed.year)
      rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const data::CostCodeYear& r) { return r.name == sum.renamed.to; }),
                 rows.end());
    // Two cost codes of one group, as a user tidying up would merge, when
    // any group has two; else any two.
    std::vector<std::pair<size_t, size_t>> pairs, sameGroup;
    for (size_t a = 0; a < rows.size(); ++a)
      for (size_t b = 0; b < rows.size(); ++b)
        if (a != b) (rows[a].group == rows[b].group ? sameGroup : pairs).emplace_back(a, b);
    if (!sameGroup.empty()) pairs = sameGroup;
    if (!pairs.empty()) {
      const auto [a, b] = pairs[Below(rnd, pairs.size())];
      m.RenameCostCode(year, rows[a].name, rows[b].name, RenameDecision::Merge);
      sum.merged = {year, rows[a].name, rows[b].name};
    }
  }
  return sum;
}

}  // namespace lark::ledger
