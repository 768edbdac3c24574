/*
 * Edits single cost code rows for cost code management. GotoYearRow filters the handle to one year
 * and walks it for an exact, case-sensitive name match, whereas FindCostCodeYear matches without
 * regard to case. SetCostCodeGroup, SetCostCodeTargets and DeleteCostCodeYear all return false
 * when GotoYearRow finds no row. AnyCostCodeInYear and DeleteFinYearRow work directly on the
 * filtered or full table.
 */
#include "data/src/cost_code_year_edits.h"

#include "data/src/cost_code_tables.h"
#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using fields::Text;

// Opens `t` on the year's rows; true with the cursor on the row named
// exactly `name`.
bool GotoYearRow(TableHandle& t, const QString& finYear, const QString& name) {
  // The filter narrows the walk to one year, and the name is then compared exactly, so "gas" does
  // not match "Gas".
  t->SetFilter(engine::FilterEquals(costcode::kFinYear, QStringToWin1252(finYear)));
  t->SetFiltered(true);
  t->Open();
  for (t->First(); !t->Eof(); t->Next())
    if (Text(*t, costcode::kName) == name) return true;
  return false;
}

}  // namespace

bool SetCostCodeGroup(TDM& dm, const QString& finYear, const QString& name, const QString& group) {
  TableHandle t(dm, costcode::kObject);
  if (!GotoYearRow(t, finYear, name)) return false;
  t->Edit();
  fields::SetText(*t, costcode::kGroup, group);
  // FullCostCode is rebuilt from the new group, for example group "Home" and name "Gas" give
  // "Home-Gas".
  fields::SetText(*t, costcode::kFullCostCode, group + "-" + name);
  t->Post();
  return true;
}

bool SetCostCodeTargets(TDM& dm, const QString& finYear, const QString& name, Money monthly, Money yearTarget) {
  TableHandle t(dm, costcode::kObject);
  if (!GotoYearRow(t, finYear, name)) return false;
  t->Edit();
  t->FieldByName(costcode::kMonthly).SetAsMoney(monthly);
  t->FieldByName(costcode::kYearTarget).SetAsMoney(yearTarget);
  t->Post();
  return true;
}

bool DeleteCostCodeYear(TDM& dm, const QString& finYear, const QString& name) {
  TableHandle t(dm, costcode::kObject);
  if (!GotoYearRow(t, finYear, name)) return false;
  t->Delete();
  return true;
}

bool AnyCostCodeInYear(TDM& dm, const QString& finYear) {
  TableHandle t(dm, costcode::kObject);
  t->SetFilter(engine::FilterEquals(costcode::kFinYear, QStringToWin1252(finYear)));
  t->SetFiltered(true);
  t->Open();
  // IsEmpty on the filtered handle answers for that year alone.
  return !t->IsEmpty();
}

bool DeleteFinYearRow(TDM& dm, const QString& label) {
  TableHandle t(dm, finyear::kObject);
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    // Exact comparison; only the first matching label is deleted.
    if (Text(*t, finyear::kFinYear) != label) continue;
    t->Delete();
    return true;
  }
  return false;
}

}  // namespace lark::data
