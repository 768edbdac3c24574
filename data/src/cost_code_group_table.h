// Typed access to the cost code groups of "CostCodes.sdb" (table
// CostCodeGroup, data-module object TCostCodeGroup): the group names in the
// table's order, appending one and deleting one. Every call opens its own
// handle and closes it again.
#pragma once

#include <QString>
#include <vector>

namespace lark::data {

class TDM;

namespace costcodegroup {
inline constexpr char kObject[] = "TCostCodeGroup";
inline constexpr char kGroupName[] = "GroupName";
inline constexpr char kSystem[] = "System";
}  // namespace costcodegroup

struct CostCodeGroupRow {
  QString name;
  bool system = false;  // supplied by the program
};

// Every group in the order of the table's current index (GroupNameIndex).
std::vector<CostCodeGroupRow> CostCodeGroupRows(TDM& dm);
void AppendCostCodeGroup(TDM& dm, const CostCodeGroupRow& row);
// Deletes the first group whose name is exactly `name`; false when none is.
bool DeleteCostCodeGroup(TDM& dm, const QString& name);

}  // namespace lark::data
