// Typed access to the balance history TBalanceHist of "History.sdb": one row
// per account and month of a snapshot, and the month's total under the name
// "zTotal". The table has no index; rows come back in stored order. Every
// call opens its own handle and closes it again.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/data_module.h"

namespace lark::data {

namespace balancehist {
inline constexpr char kObject[] = "TBalanceHist";
inline constexpr char kAccountName[] = "AccountName";
inline constexpr char kMonthDate[] = "MonthDate";
inline constexpr char kBalance[] = "Balance";
inline constexpr char kInvestGroup[] = "InvestGroup";
// The account name of a snapshot's total row.
inline constexpr char kTotalName[] = "zTotal";
}  // namespace balancehist

struct BalanceHistRow {
  QString accountName;
  TDateTime monthDate = 0;  // the first day of the snapshot month
  Money balance;
  QString investGroup;
};

// Appends the rows after the last, in order.
void AppendBalanceHist(TDM& dm, const std::vector<BalanceHistRow>& rows);
// The rows that pass `filter` (all for an empty one), in stored order.
std::vector<BalanceHistRow> BalanceHistRows(TDM& dm, const std::string& filter = {});

}  // namespace lark::data
