// Changes to single rows of the cost code tables made by cost code
// management: a cost code's row of one year found by its exact name (group
// and targets changed, or the row deleted), whether a year has any rows, and
// the removal of a financial-year label. Every call opens its own handle and
// closes it again; filters on the year label are built by the engine's
// quoting helpers.
#pragma once

#include <QString>

#include "common/src/money.h"

namespace lark::data {

class TDM;

// The group of the cost code `name` (exact) in the year, with FullCostCode
// following it; false when the year has no such row.
bool SetCostCodeGroup(TDM& dm, const QString& finYear, const QString& name, const QString& group);
// Monthly and YearTarget of that row; false when there is none.
bool SetCostCodeTargets(TDM& dm, const QString& finYear, const QString& name, Money monthly, Money yearTarget);
// Deletes that row; false when there is none.
bool DeleteCostCodeYear(TDM& dm, const QString& finYear, const QString& name);
// Whether TCostCode3 has any row of the year.
bool AnyCostCodeInYear(TDM& dm, const QString& finYear);
// Deletes the TFinYear row of the label; false when there is none.
bool DeleteFinYearRow(TDM& dm, const QString& label);

}  // namespace lark::data
