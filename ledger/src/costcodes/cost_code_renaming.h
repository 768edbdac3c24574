// Renaming and merging a cost code within a financial year, with the
// re-pointing of the transactions, instructions and foreign transactions of
// that year that use it.
//
// Failures show their box through the prompter of dialogutils; those that
// end the user's action then throw the silent abort (common/src/silent_abort.h).
#pragma once

#include <QString>

#include "engine/tbl.h"

namespace lark::data {
class TDM;
}  // namespace lark::data

namespace lark::ledger {

// Both below work on `costCodes` as OpenCostCodeYear leaves it (see
// cost_code_totals.h): filtered to the financial year and on the row of oldName.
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

}  // namespace lark::ledger
