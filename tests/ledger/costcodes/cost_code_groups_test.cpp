// Cost code groups: the checks of a new group and deleting one.
#include <gtest/gtest.h>

#include "ledger/src/costcodes/cost_code_groups.h"
#include "tests/ledger/costcodes/cost_codes_fixture.h"

namespace costcodes_cost_code_groups_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;

namespace {

using CostCodeGroupsTest = fixture::CCManageTest;

// The refused entries are a blank name, the reserved name in capitals and padded with spaces, and
// an existing name in another letter case; each must show exactly one warning and add nothing.
TEST_F(CostCodeGroupsTest, AddRefusesEmptyReservedAndExistingNamesInAnyCase) {
  CostCodeGroups groups(data.dm);
  const std::vector<QString> before = groups.Names();  // "-None-" and "Sample Group"
  const struct {
    const char* typed;
    const char* warning;
  } refused[] = {
      {"   ", "Please enter a Group Name"},
      {"-NONE-", "\"-none-\" is reserved for system usage please choose another name"},
      {" -none- ", "\"-none-\" is reserved for system usage please choose another name"},
      {"sample GROUP", "Group already exists"},
  };
  for (const auto& r : refused) {
    // Clearing before each attempt ties the shown boxes to that attempt alone.
    prompter.clear();
    EXPECT_FALSE(groups.Add(r.typed)) << r.typed;
    EXPECT_EQ(prompter.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Warning, r.warning}})) << r.typed;
  }
  EXPECT_EQ(groups.Names(), before);

  prompter.clear();
  // The padding is trimmed before storing, so the list gains "Travel" and no box is shown.
  EXPECT_TRUE(groups.Add("  Travel "));
  EXPECT_TRUE(prompter.shown().empty());
  std::vector<QString> after = before;
  after.push_back("Travel");
  // Both sides are sorted so the comparison does not depend on the order in which Names returns
  // the groups.
  std::sort(after.begin(), after.end());
  std::vector<QString> names = groups.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, after);
  EXPECT_FALSE(groups.Add("TRAVEL"));
}

TEST_F(CostCodeGroupsTest, DeletingAGroupLeavesTheCostCodesThatNameIt) {
  CostCodeGroups groups(data.dm);
  data.AddCostCode("Food", "2008/2009");  // group "Sample Group"
  // The first confirmation is answered No, so the first Delete returns false and reports "Not
  // deleted"; the second is answered Yes.
  prompter.AddAnswers({Answer::No, Answer::Yes});
  EXPECT_FALSE(groups.Delete("Sample Group"));
  EXPECT_TRUE(groups.Delete("Sample Group"));
  EXPECT_EQ(prompter.shown(), (std::vector<ScriptedPrompter::Shown>{
                                  {BoxKind::PlainYesNo, "Delete Sample Group -  Are you sure?"},
                                  {BoxKind::Info, "Not deleted"},
                                  {BoxKind::PlainYesNo, "Delete Sample Group -  Are you sure?"},
                                  {BoxKind::Info, "Sample Group deleted"}}));
  const std::vector<QString> left = groups.Names();
  EXPECT_EQ(std::count(left.begin(), left.end(), "Sample Group"), 0);
  // Deleting the group takes it off the group list only; the cost code row still carries the old
  // group name.
  EXPECT_EQ(data.CostCode("Food", "2008/2009")->group, "Sample Group");
}

}  // namespace

}  // namespace costcodes_cost_code_groups_test
