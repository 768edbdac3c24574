// The cost code ledger: totals per cost code, financial year and calendar
// month in TCostCode3, kept in step with postings; renaming and merging cost
// codes with the re-pointing of the transactions and instructions that use
// them; which financial year a date belongs to and its first and last day;
// month names; the financial-year and default cost code settings.
//
// Failures show their box through the prompter of dialogutils; those that
// end the user's action then throw the silent abort (common/src/silent_abort.h).
#pragma once

#include <QString>
#include <functional>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

// The cost code of a transaction without one; no totals are kept for it.
inline constexpr char kNoCostCode[] = "[none]";

// Month names. Outside the range: the error box, then the silent abort.
// "Jan".."Dec" for 1..12; these are also the month fields of TCostCode3.
QString numtosmonth(int month);
// 1..12 for "Jan".."Dec" (exact case).
int SmonthtoNum(const QString& shortName);
// "January".."December" for 1..12, month 2 spelt "Febuary".
QString numtolmonth(int month);

// Financial-year settings ("finmonth", "defaultcc").
// 1..12; an unset or unreadable start month warns and gives April (4).
int FinStartMonth();
// The stored month name, or "Not Set".
QString FinStartMonthName();
void SetFinStartMonth(const QString& monthName);
// "defaultcc", or "[none]" when empty.
QString DefaultCostCode();

// "2008/2009" for a year starting in April, "2009/2009" for one starting in
// January: the financial year containing the date.
QString FinYearOf(TDateTime date);
struct FinYearSpan {
  TDateTime start = 0;  // first day
  TDateTime end = 0;    // last day
};
// First and last day of a financial year. No start month stored, or a label
// that is not one: the error box, then the silent abort.
FinYearSpan FinYearDates(const QString& finYear);
// The greatest label in TFinYear (empty when there is none).
QString LatestFinYear(data::TDM& dm);
// The label of the year after LatestFinYear.
QString NextFinYear(data::TDM& dm);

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

// Both below work on `costCodes` as OpenCostCodeYear leaves it: filtered to
// the financial year and on the row of oldName.
// Gives the row the new name and re-points the year's references.
void CostCodeRename(data::TDM& dm, engine::TTblTable& costCodes, const QString& finYear, const QString& oldName,
                    const QString& newName);
// Adds the row's totals, monthly target and month fields to the row of
// targetName of the same year (the yearly target becomes the new monthly
// target times 12), deletes the row and re-points the year's references.
void CostCodeMerge(data::TDM& dm, engine::TTblTable& costCodes, const QString& finYear, const QString& oldName,
                   const QString& targetName);
// Replaces oldName by newName in the transactions dated in the financial
// year, in the automatic credits and debits that are not stopped and next
// fall due in it, and in the foreign transactions dated in it.
void CostCodeRepoint(data::TDM& dm, const QString& finYear, const QString& oldName, const QString& newName);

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

// Start-up: makes sure financial years have a start month. With none set, a
// data set of more than four transactions gets April silently; a new one
// asks the user through `askStartMonth` (the "Financial Year Setup" dialog).
enum class FinYearCheck { AlreadySet, SetToApril, Asked };
FinYearCheck CheckFinYear(data::TDM& dm, const std::function<void()>& askStartMonth);

}  // namespace lark::ledger
