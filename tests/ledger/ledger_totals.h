// Recomputes what the stored totals of a data set must be from its
// transaction rows alone: each account's balance (its opening balance plus
// money in less money out) and each cost code's month and year totals in the
// financial year of the row's date. Every disagreement comes back as a line
// of text, so a test prints what is wrong rather than a bare false.
#pragma once

#include <QString>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodeutils.h"

namespace lark::fixture {

// Rows without a cost code: "[none]", empty, or the old marker "- No -".
inline bool HasNoCostCode(const QString& costCode) {
  return costCode.isEmpty() || costCode == ledger::kNoCostCode || costCode == "- No -";
}

// opening: balances by account code before the first row (zero if absent).
inline std::vector<std::string> TotalsDisagreeingWithRows(data::TDM& dm,
                                                          const std::map<int, Money>& opening = {}) {
  std::vector<std::string> wrong;
  std::map<int, Money> balance = opening;
  std::map<std::pair<QString, QString>, std::array<Money, 12>> months;  // (lower-case name, year)
  for (const data::TransactionRow& r : data::Transactions(dm)) {
    balance[r.acCode] += r.acIn - r.acOut;
    if (HasNoCostCode(r.costCode)) continue;
    const QString year = ledger::FinYearOf(r.tranDate);
    if (!data::FindCostCodeYear(dm, r.costCode, year)) {
      wrong.push_back("row \"" + r.details.toStdString() + "\" names cost code " + r.costCode.toStdString() +
                      ", which " + year.toStdString() + " lacks");
      continue;
    }
    months[{r.costCode.toLower(), year}][DecodeDate(r.tranDate).month - 1] += r.acOut - r.acIn;
  }
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (a.balance != balance[a.code])
      wrong.push_back("account " + a.name.toStdString() + " holds " + a.balance.ToText() +
                      ", its rows give " + balance[a.code].ToText());
  for (const data::CostCodeYear& cc : data::CostCodeYears(dm)) {
    const std::array<Money, 12> expected = months[{cc.name.toLower(), cc.finYear}];
    Money year;
    for (int m = 0; m < 12; ++m) {
      year += expected[m];
      if (cc.months[m] != expected[m])
        wrong.push_back("cost code " + cc.name.toStdString() + " " + cc.finYear.toStdString() + " month " +
                        std::to_string(m + 1) + " holds " + cc.months[m].ToText() +
                        ", its rows give " + expected[m].ToText());
    }
    if (cc.yearActual != year)
      wrong.push_back("cost code " + cc.name.toStdString() + " " + cc.finYear.toStdString() + " year holds " +
                      cc.yearActual.ToText() + ", its rows give " + year.ToText());
  }
  return wrong;
}

}  // namespace lark::fixture
