/*
 * Applies the cost code group window's rules to the group table. Names reads the rows in table
 * order. Add trims a name and checks it against the reserved choice and every existing name before
 * appending it. Delete asks first and reports either outcome in a box.
 */
#include "ledger/src/costcodes/cost_code_groups.h"

#include "common/qt/dialogutils.h"
#include "data/src/cost_code_group_table.h"
#include "ledger/src/costcodes/cost_code_management.h"

namespace lark::ledger {

std::vector<QString> CostCodeGroups::Names() const {
  std::vector<QString> names;
  for (const data::CostCodeGroupRow& g : data::CostCodeGroupRows(dm_)) names.push_back(g.name);
  return names;
}

bool CostCodeGroups::Add(const QString& text) {
  const QString name = text.trimmed();
  if (name.isEmpty()) {
    WarningBox("Please enter a Group Name");
    return false;
  }
  if (name.compare(kNoGroupChoice, Qt::CaseInsensitive) == 0) {
    WarningBox("\"-none-\" is reserved for system usage please choose another name");
    return false;
  }
  // Names rereads the table, so a group added since construction also counts as a duplicate.
  for (const QString& existing : Names()) {
    if (existing.compare(name, Qt::CaseInsensitive) != 0) continue;
    WarningBox("Group already exists");
    return false;
  }
  data::AppendCostCodeGroup(dm_, {name, false});
  return true;
}

bool CostCodeGroups::Delete(const QString& group) {
  // The delete is tried only after Yes; a No answer and a failed delete both end in "Not deleted".
  if (PlainYesNo("Delete " + group + " -  Are you sure?") == Answer::Yes && data::DeleteCostCodeGroup(dm_, group)) {
    InfoBox(group + " deleted");
    return true;
  }
  InfoBox("Not deleted");
  return false;
}

}  // namespace lark::ledger
