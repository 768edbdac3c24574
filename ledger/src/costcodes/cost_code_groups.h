// The cost code groups window's rules (TCostCodeGroupForm): the groups in
// table order, adding one after its checks and deleting one after a plain
// question. Cost codes that carry a deleted group keep it. Boxes go through
// the prompter of dialogutils.
#pragma once

#include <QString>
#include <vector>

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class CostCodeGroups {
 public:
  explicit CostCodeGroups(data::TDM& dm) : dm_(dm) {}

  std::vector<QString> Names() const;
  // "Save": an empty name, "-none-" in any letter case and a name a group
  // has already (in any letter case) are refused with their warnings; else
  // the trimmed name is appended. True when it was.
  bool Add(const QString& text);
  // Asks "Delete <group> -  Are you sure?"; true when the group was deleted.
  bool Delete(const QString& group);

 private:
  data::TDM& dm_;
};

}  // namespace lark::ledger
