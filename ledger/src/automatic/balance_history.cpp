/*
 * Takes the monthly balance snapshot. It compares the month of the last recorded run with today's,
 * collects one row per account plus a total row, and then writes the rows and today's date in one
 * operation.
 */
#include "ledger/src/automatic/balance_history.h"

#include <vector>

#include "data/src/account_table.h"
#include "data/src/balance_hist_table.h"
#include "data/src/settings_db.h"
#include "data/src/whole_operation.h"

namespace lark::ledger {

bool UpdateBalanceHistory(data::TDM& dm, TDateTime today) {
  const CivilDate last = DecodeDate(settingsDB::GetDate(dm, kLastHistRun));
  const CivilDate now = DecodeDate(today);
  // Year and month must both match, so a last run in March of another year still lets a March
  // snapshot run.
  if (last.year == now.year && last.month == now.month) return false;
  const TDateTime monthStart = *EncodeDate(now.year, now.month, 1);
  std::vector<data::BalanceHistRow> rows;
  Money total;
  for (const data::AccountRow& a : data::AllAccounts(dm)) {
    rows.push_back({a.name, monthStart, a.balance, a.investGroup});
    total += a.balance;
  }
  rows.push_back({data::balancehist::kTotalName, monthStart, total, {}});
  data::AsOneOperation(dm, [&] {
    data::AppendBalanceHist(dm, rows);
    settingsDB::SetDate(dm, kLastHistRun, DateOf(today));
  });
  return true;
}

}  // namespace lark::ledger
