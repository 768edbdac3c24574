/*
 * Works out an account's current and previous statement periods from its statement day and today,
 * then sums the money in and out of each period over the account's transactions. PeriodsFor gives
 * the dates that CalculateMonthlyStatus filters and buckets by, and MonthlyStatusAccounts lists
 * the accounts the status is offered for.
 */
#include "reports/src/monthly/monthly_status.h"

#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/account_table.h"
#include "data/src/transaction_table.h"

namespace lark::reports {

StatementPeriods PeriodsFor(int day, TDateTime today) {
  today = DateOf(today);
  const CivilDate t = DecodeDate(today);
  StatementPeriods p;
  p.statementDate = MonthDay(t.year, t.month, day);
  // Example, day 15: today 20 March moves the statement to 15 April, while today 15 March keeps 15
  // March, so on the statement day itself that day's statement is still the next one.
  if (today > p.statementDate) p.statementDate = MonthsOn(p.statementDate, 1, day);
  p.currentFrom = MonthsOn(p.statementDate, -1, day);
  p.currentTo = p.statementDate - 1;
  p.previousFrom = MonthsOn(p.statementDate, -2, day);
  p.previousTo = p.currentFrom - 1;
  return p;
}

QStringList MonthlyStatusAccounts(data::TDM& dm) {
  QStringList names;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (a.warnStatementDue) names << a.name;
  return names;
}

std::optional<MonthlyStatus> CalculateMonthlyStatus(data::TDM& dm, const QString& account, TDateTime today) {
  const auto a = data::FindAccountByName(dm, account);
  if (!a) return std::nullopt;
  MonthlyStatus s;
  s.periods = PeriodsFor(a->statementDay, today);
  const StatementPeriods& p = s.periods;
  // The filter keeps rows from previousFrom on; rows dated after currentTo pass it but fall in
  // neither period below and are not counted.
  const std::string filter = data::transact::kTranDate + std::string(" > ") + engine::FilterDate(p.previousFrom - 1) +
                             " AND " + engine::FilterEquals(data::transact::kACName, QStringToWin1252(a->name));
  for (const data::TransactionRow& r : data::Transactions(dm, filter)) {
    const TDateTime d = DateOf(r.tranDate);
    if (d >= p.currentFrom && d <= p.currentTo) {
      s.totals.currentIn += r.acIn;
      s.totals.currentOut += r.acOut;
    } else if (d >= p.previousFrom && d <= p.previousTo) {
      s.totals.previousIn += r.acIn;
      s.totals.previousOut += r.acOut;
    }
  }
  return s;
}

}  // namespace lark::reports
