/*
 * Totals a financial year's cost code actuals by group, or by cost code within one group, and
 * splits such totals into a spending pie and an income pie. Both totalling functions place rows by
 * GroupOf, so any name GroupTotals returns, kNoGroup included, selects the same rows in
 * GroupCostCodes; SplitPie then takes either list.
 */
#include "reports/src/analysis/cost_code_analysis.h"

#include <algorithm>

#include "common/qt/locale_format.h"
#include "data/src/cost_code_tables.h"

namespace lark::reports {

namespace {

// A blank or whitespace-only group counts as kNoGroup; any other group keeps its spelling
// untrimmed.
QString GroupOf(const data::CostCodeYear& c) { return c.group.trimmed().isEmpty() ? kNoGroup : c.group; }

}  // namespace

std::vector<NamedTotal> GroupTotals(data::TDM& dm, const QString& finYear, bool byAmount) {
  std::vector<NamedTotal> groups;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, finYear)) {
    const QString g = GroupOf(c);
    // Groups are matched without regard to case, so the first spelling met names the shared total.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const NamedTotal& t) { return t.name.compare(g, Qt::CaseInsensitive) == 0; });
    if (it == groups.end()) groups.push_back({g, c.yearActual});
    else it->total += c.yearActual;
  }
  // Ascending, so the largest income (the most negative total) comes first; both sorts are stable,
  // keeping first-met order on ties.
  if (byAmount)
    std::stable_sort(groups.begin(), groups.end(), [](const NamedTotal& a, const NamedTotal& b) {
      return a.total < b.total;
    });
  else
    std::stable_sort(groups.begin(), groups.end(), [](const NamedTotal& a, const NamedTotal& b) {
      return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
  return groups;
}

std::vector<NamedTotal> GroupCostCodes(data::TDM& dm, const QString& finYear, const QString& group) {
  std::vector<NamedTotal> codes;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, finYear))
    if (GroupOf(c).compare(group, Qt::CaseInsensitive) == 0) codes.push_back({c.name, c.yearActual});
  std::stable_sort(codes.begin(), codes.end(), [](const NamedTotal& a, const NamedTotal& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  return codes;
}

QString PieSlice::label() const {
  return name + " " + MoneyToDisplayText(amount) + " (" + QString::number(share * 100, 'f', 1) + "%)";
}

PieHalves SplitPie(const std::vector<NamedTotal>& totals) {
  PieHalves p;
  for (const NamedTotal& t : totals) {
    if (t.total > Money()) {
      p.spending.push_back({t.name, t.total});
      p.spendingTotal += t.total;
    } else if (t.total < Money()) {
      p.income.push_back({t.name, -t.total});
      p.incomeTotal -= t.total;
    }
  }
  // A pie holds a slice only when its total is above zero, so these divisions never meet a zero
  // total; 30.00 of 120.00 gives a share of 0.25.
  for (PieSlice& s : p.spending) s.share = double(s.amount.raw()) / double(p.spendingTotal.raw());
  for (PieSlice& s : p.income) s.share = double(s.amount.raw()) / double(p.incomeTotal.raw());
  return p;
}

}  // namespace lark::reports
