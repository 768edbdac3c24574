// Monthly status: for an account with a statement day, the money in and out
// of the current statement period and of the one before. A statement day
// that a month does not have falls on that month's last day.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

struct StatementPeriods {
  TDateTime statementDate = 0;  // the next statement: this month's, or next month's once it has passed
  TDateTime currentFrom = 0, currentTo = 0;
  TDateTime previousFrom = 0, previousTo = 0;
};

struct PeriodTotals {
  Money previousIn, previousOut, currentIn, currentOut;
};

struct MonthlyStatus {
  StatementPeriods periods;
  PeriodTotals totals;
};

// The periods for statement day `day`, seen from today.
StatementPeriods PeriodsFor(int day, TDateTime today);

// Names of the active accounts whose statement-due warning is on, in name
// order.
QStringList MonthlyStatusAccounts(data::TDM& dm);

// The totals of the account's transactions (by the account name they were
// posted under) in the two periods; nothing when there is no such account.
std::optional<MonthlyStatus> CalculateMonthlyStatus(data::TDM& dm, const QString& account, TDateTime today);

}  // namespace lark::reports
