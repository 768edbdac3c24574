// Cost code totals: per cost code, financial year and calendar month in
// TCostCode3, kept in step with postings; the keys of a cost code's row; the
// default cost code setting ("defaultcc"); whether a cost code exists in a
// year or is used there; the working copy of the cost codes for the windows.
//
// Failures show their box through the prompter of dialogutils; those that
// end the user's action then throw the silent abort (common/src/silent_abort.h).
#pragma once

#include <QString>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/no_cost_code.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

// The cost code of a transaction without one; no totals are kept for it.
using data::kNoCostCode;

// "defaultcc", or "[none]" when empty.
QString DefaultCostCode(data::TDM& dm);

// Totals. The amount goes to YearActual and to the month field of the date
// in the row of the cost code for the date's financial year. A cost code
// missing from that year shows an error box and changes nothing; the caller's
// posting stands.
void CostCodeAdd(data::TDM& dm, const QString& costCode, Money amount, TDateTime date);
void CostCodeSubtract(data::TDM& dm, const QString& costCode, Money amount, TDateTime date);
// Subtract for money in, add for money out; nothing for "[none]".
void MoveCostCodeTotals(data::TDM& dm, const QString& costCode, Money amount, TDateTime date, bool moneyIn);

// Sets FullCostCode and FinYearCC of the current row of `costCodes`, which the
// caller has in edit or insert state and posts itself.
void SetCostCodeKeys(engine::TTblTable& costCodes, const QString& name, const QString& group,
                     const QString& finYear);
QString FullCostCodeOf(const QString& group, const QString& name);
QString FinYearCCOf(const QString& finYear, const QString& name);

// Opens `costCodes` (a handle on TCostCode3) filtered to the financial year
// and puts it on the row of `name`; false when the year has no such row.
bool OpenCostCodeYear(engine::TTblTable& costCodes, const QString& finYear, const QString& name);

bool CostCodeExistsInYear(data::TDM& dm, const QString& costCode, const QString& finYear);
struct CostCodeUse {
  bool transaction = false;  // a transaction dated in the year
  bool foreign = false;      // a foreign transaction dated in the year
  bool autoCredit = false;   // a live automatic credit next due in the year
  bool autoDebit = false;    // a live automatic debit next due in the year
  bool Any() const { return transaction || foreign || autoCredit || autoDebit; }
};
// Whether anything of the year uses the cost code; `use` tells what.
bool CostCodeInUse(data::TDM& dm, const QString& costCode, const QString& finYear, CostCodeUse& use);

// Empties TCacheCostCodes and fills it with one row per TCostCode3 row.
void RebuildCostCodeCache(data::TDM& dm, data::Tdc& dc);

}  // namespace lark::ledger
