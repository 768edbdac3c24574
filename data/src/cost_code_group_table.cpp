/*
 * Lists, appends and deletes cost code groups, opening a TableHandle for each call and handling
 * text through the fields helpers.
 */
#include "data/src/cost_code_group_table.h"

#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {

using fields::Text;

std::vector<CostCodeGroupRow> CostCodeGroupRows(TDM& dm) {
  TableHandle t(dm, costcodegroup::kObject);
  t->Open();
  std::vector<CostCodeGroupRow> rows;
  for (t->First(); !t->Eof(); t->Next())
    rows.push_back({Text(*t, costcodegroup::kGroupName), t->FieldByName(costcodegroup::kSystem).AsBoolean()});
  return rows;
}

void AppendCostCodeGroup(TDM& dm, const CostCodeGroupRow& row) {
  TableHandle t(dm, costcodegroup::kObject);
  t->Open();
  t->Append();
  fields::SetText(*t, costcodegroup::kGroupName, row.name);
  t->FieldByName(costcodegroup::kSystem).SetAsBoolean(row.system);
  t->Post();
}

bool DeleteCostCodeGroup(TDM& dm, const QString& name) {
  TableHandle t(dm, costcodegroup::kObject);
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    // The name comparison is exact and case-sensitive; only the first match is deleted and the
    // walk stops there.
    if (Text(*t, costcodegroup::kGroupName) != name) continue;
    t->Delete();
    return true;
  }
  return false;
}

}  // namespace lark::data
