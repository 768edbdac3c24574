/*
 * Makes a reproducible pair of cost-code changes from a seed. First it renames one randomly chosen
 * cost code to a free "Sundries" name. Then it merges two other codes in a year that has at least
 * three. The summary reports both changes, and a part stays empty when no year qualifies. The same
 * seed over the same data gives the same choices, since each draw advances the generator's state
 * in a fixed order.
 */
#include "ledger/src/sample_cost_code_changes.h"

#include <algorithm>
#include <vector>

#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "ledger/src/cost_code_management.h"

namespace lark::ledger {
namespace {

// A small deterministic generator (splitmix64).
struct Pick {
  uint64_t state;
  // Each call advances the state and returns a value from 0 to n-1; every caller passes a nonzero
  // size.
  size_t Below(size_t n) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>((z ^ (z >> 31)) % n);
  }
};

// The years that have at least `least` cost codes.
std::vector<QString> YearsWith(const CostCodeManagement& m, size_t least) {
  std::vector<QString> years;
  for (const QString& y : m.Years())
    if (m.Rows(y).size() >= least) years.push_back(y);
  return years;
}

// A name the year has in no letter case: `base`, else with a number.
QString FreeName(const CostCodeManagement& m, const QString& year, const QString& base) {
  // For example, if the year has "sundries", the next try is "Sundries 2", then "Sundries 3",
  // until no row matches in any case.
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
  Pick pick{seed};
  SampleCostCodeChangeSummary sum;

  // Any year with at least one cost code can take the rename.
  const std::vector<QString> renameYears = YearsWith(m, 1);
  if (!renameYears.empty()) {
    const QString year = renameYears[pick.Below(renameYears.size())];
    const std::vector<data::CostCodeYear> rows = m.Rows(year);
    const QString from = rows[pick.Below(rows.size())].name;
    const QString to = FreeName(m, year, "Sundries");
    m.RenameCostCode(year, from, to, RenameDecision::Rename);
    sum.renamed = {year, from, to};
  }

  // The years and rows are read after the rename, so the renamed code appears under its new name.
  const std::vector<QString> mergeYears = YearsWith(m, 3);
  if (!mergeYears.empty()) {
    const QString year = mergeYears[pick.Below(mergeYears.size())];
    std::vector<data::CostCodeYear> rows = m.Rows(year);
    // Neither the renamed cost code nor its new name takes part.
    if (year == sum.renamed.year)
      rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const data::CostCodeYear& r) { return r.name == sum.renamed.to; }),
                 rows.end());
    // Removing the renamed code can leave fewer than two rows, and then no merge happens.
    if (rows.size() >= 2) {
      const size_t a = pick.Below(rows.size());
      // b is drawn from one fewer choice and shifted past a, so it never equals a; with 4 rows,
      // a=1 and a draw of 1 give b=2.
      size_t b = pick.Below(rows.size() - 1);
      if (b >= a) ++b;
      // Rows[a]'s code is merged into rows[b]'s name.
      m.RenameCostCode(year, rows[a].name, rows[b].name, RenameDecision::Merge);
      sum.merged = {year, rows[a].name, rows[b].name};
    }
  }
  return sum;
}

}  // namespace lark::ledger
