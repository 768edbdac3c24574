// Cost code analysis: the year's totals by cost code group and, for one
// group, by cost code, split into the pie of spending and the pie of income
// so that no pie has a negative slice.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

// The group of cost codes that have none.
inline constexpr char kNoGroup[] = "-none-";

struct NamedTotal {
  QString name;
  Money total;  // spending positive, income negative
};

// The year's totals by group (groups compared without regard to case, the
// first spelling kept), in group order or, `byAmount`, smallest total first.
std::vector<NamedTotal> GroupTotals(data::TDM& dm, const QString& finYear, bool byAmount);
// The year's cost codes of one group, in cost code order.
std::vector<NamedTotal> GroupCostCodes(data::TDM& dm, const QString& finYear, const QString& group);

struct PieSlice {
  QString name;
  Money amount;  // positive
  double share = 0;  // of its pie's total, 0..1
  QString label() const;  // name, amount and share: "Food 120.00 (25.0%)"
};
struct PieHalves {
  std::vector<PieSlice> spending, income;  // income as positive amounts
  Money spendingTotal, incomeTotal;
};
// Totals above zero go to spending, those below to income; zero ones to
// neither. Each keeps the order given.
PieHalves SplitPie(const std::vector<NamedTotal>& totals);

}  // namespace lark::reports
