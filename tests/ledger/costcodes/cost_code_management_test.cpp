// Cost code management: the checks of a new cost code, the targets, renaming
// and merging with what they re-point, deleting, and creating and deleting
// financial years.
#include <gtest/gtest.h>

#include "common/src/silent_abort.h"
#include "data/src/cost_code_tables.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "tests/ledger/costcodes/cost_codes_fixture.h"
#include "tests/support/locale_text.h"

namespace costcodes_cost_code_management_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

using CostCodeManagementTest = fixture::CCManageTest;

// The checks run in a fixed order and the first failure wins: a blank name, a blank or unreadable
// monthly amount, a blank or unreadable yearly amount, the reserved name, then a duplicate. Each
// failure names the field to focus, and only unreadable amounts turn that field red.
TEST_F(CostCodeManagementTest, NewCostCodeChecksInOrderAndWritesTheTrimmedRow) {
  data.AddCostCode("Food", "2008/2009");
  data::AddFinYearRow(data.dm, "2009/2010");
  const struct {
    const char* year;
    NewCostCodeInput in;
    const char* warning;  // nullptr: accepted
    CCEditField field;
    bool red;
  } cases[] = {
      {"2008/2009", {"  ", "", "", ""}, "Please enter cost code name", CCEditField::NewName, false},
      {"2008/2009", {"Rent", "", "", "1"}, "Please enter monthly amount", CCEditField::NewMonthly, false},
      {"2008/2009", {"Rent", "", "1x", "1"}, "Invalid Monthly Amount entered", CCEditField::NewMonthly, true},
      {"2008/2009", {"Rent", "", "1", " "}, "Please enter yearly name", CCEditField::NewYearly, false},
      {"2008/2009", {"Rent", "", "1", "ten"}, "Invalid Yearly Amount entered", CCEditField::NewYearly, true},
      {"2008/2009", {"[NONE]", "", "1", "12"}, "[none] cannot be used as a cost code name", CCEditField::NewName, false},
      {"2008/2009", {" food ", "", "1", "12"}, "Cost Code already exists", CCEditField::NewName, false},
      {"2009/2010", {"Food", "", "1", "12"}, nullptr, CCEditField::None, false},
  };
  // The reserved name and the duplicate are matched after trimming and in any letter case; the
  // same name in another year is accepted.
  for (const auto& c : cases) {
    prompter.clear();
    const CCCheck check = rules.CheckNew(c.year, c.in);
    EXPECT_EQ(check.ok, c.warning == nullptr) << c.in.name.toStdString();
    EXPECT_EQ(check.field, c.field) << c.in.name.toStdString();
    EXPECT_EQ(check.red, c.red) << c.in.name.toStdString();
    // An accepted entry must show no box at all.
    const std::vector<Shown> shown = c.warning ? std::vector<Shown>{{BoxKind::Warning, c.warning}} : std::vector<Shown>{};
    EXPECT_EQ(prompter.shown(), shown);
  }

  // Name and group are trimmed, and the monthly amount is written in the locale's number format.
  rules.AddCostCode("2009/2010", {" Rent ", " Household ", fixture::InLocale("12.50"), "150"});
  const auto rent = data.CostCode("Rent", "2009/2010");
  ASSERT_TRUE(rent);
  EXPECT_EQ(rent->name, "Rent");
  EXPECT_EQ(rent->group, "Household");
  EXPECT_EQ(rent->fullCostCode, "Household-Rent");
  EXPECT_EQ(rent->finYearCC, "2009/2010-Rent");
  EXPECT_EQ(rent->monthly, Units(12.5));
  EXPECT_EQ(rent->yearTarget, Units(150));
  // The new row starts with no actual spending and exists only in the year given.
  EXPECT_EQ(rent->yearActual, Money());
  EXPECT_FALSE(data.CostCode("Rent", "2008/2009"));
}

// Text shows two decimals while money keeps four. So 12.50 a month is 150.00 a year, 100 a year is
// 8.33 a month, -100 a year is -8.3333 a month, and a twelfth of 0.0006, which is 0.00005, rounds
// up to 0.0001. Unreadable text gives valid false and a zero value.
TEST(CostCodeTargets, MonthlyAndYearlyFollowEachOther) {
  EXPECT_EQ(TargetText(YearlyFromMonthly(ReadTarget(fixture::InLocale("12.50")).value)), fixture::InLocale("150.00"));
  EXPECT_EQ(TargetText(MonthlyFromYearly(ReadTarget(fixture::InLocale("100.00")).value)), fixture::InLocale("8.33"));
  EXPECT_EQ(TargetText(MonthlyFromYearly(ReadTarget("100").value)), fixture::InLocale("8.33"));
  EXPECT_EQ(MonthlyFromYearly(Units(-100)), Units(-8.3333));
  EXPECT_EQ(MonthlyFromYearly(Units(0.0006)), Units(0.0001));  // a twelfth of 6 rounds up
  const TargetAmount bad = ReadTarget("12,50x");
  EXPECT_FALSE(bad.valid);
  EXPECT_EQ(bad.value, Money());
}

// A blank name stays in the dialog. A name already in the year asks to merge: No stays with a
// warning, and Yes, even with padding, gives Merge. A new name, or a change of letter case alone,
// is a plain rename.
TEST_F(CostCodeManagementTest, RenameIntoAnExistingNameAsksToMerge) {
  data.AddCostCode("Food", "2008/2009");
  data.AddCostCode("Groceries", "2008/2009");
  const QString ask = "Cost Code Groceries already exists do you wish to merge Food with Groceries ?";
  const struct {
    const char* newName;
    std::vector<Answer> answers;
    RenameDecision decision;
    std::vector<Shown> shown;
  } cases[] = {
      {" ", {}, RenameDecision::Stay, {{BoxKind::Warning, "Please enter the new name"}}},
      {"Groceries", {Answer::No}, RenameDecision::Stay,
       {{BoxKind::Confirm, ask}, {BoxKind::Warning, "Please choose another name for costcode or click cancel"}}},
      {" Groceries ", {Answer::Yes}, RenameDecision::Merge, {{BoxKind::Confirm, ask}}},
      {"Shopping", {}, RenameDecision::Rename, {}},
      {"FOOD", {}, RenameDecision::Rename, {}},  // only the letter case changes
  };
  for (const auto& c : cases) {
    prompter.clear();
    for (Answer a : c.answers) prompter.AddAnswers({a});
    EXPECT_EQ(rules.CheckRename("2008/2009", "Food", c.newName), c.decision) << c.newName;
    EXPECT_EQ(prompter.shown(), c.shown) << c.newName;
  }
  // Each decision maps to its own mode text, with Stay mapping to the plain Rename text.
  EXPECT_EQ(RenameModeText(RenameDecision::Stay), "Rename");
  EXPECT_EQ(RenameModeText(RenameDecision::Rename), "RenameClear");
  EXPECT_EQ(RenameModeText(RenameDecision::Merge), "RenameMerge");
}

// Rows of 2008/2009 and of the years around it under Food; after renaming or
// merging in 2008/2009 only the year's transactions and foreign
// transactions and its live instructions name the new cost code.
TEST(CostCodeRenameAndMerge, RepointTheYearsReferences) {
  // Merging into "groceries" stores the target row's own spelling, "Groceries", in the re-pointed
  // references.
  const struct {
    const char* typed;
    RenameDecision how;
    const char* stored;  // the name the year's references get
  } cases[] = {
      {"Shopping", RenameDecision::Rename, "Shopping"},
      {"groceries", RenameDecision::Merge, "Groceries"},  // the target's own spelling
  };
  for (const auto& c : cases) {
    // A fresh fixture is made for each case, so the second case starts from untouched tables.
    fixture::CCManage l;
    l.data.AddCostCode("Food", "2008/2009", Units(50));
    l.data.AddCostCode("Groceries", "2008/2009", Units(30));
    l.data.AddCostCode("Food", "2009/2010");
    CostCodeAdd(l.data.dm, "Food", Units(20), Day(2008, 5, 3));
    CostCodeSubtract(l.data.dm, "Food", Units(4), Day(2009, 2, 1));
    CostCodeAdd(l.data.dm, "Groceries", Units(7), Day(2008, 5, 9));
    l.AddTransaction("Food", Day(2008, 4, 1));
    l.AddTransaction("Food", Day(2009, 3, 31));
    l.AddTransaction("Food", Day(2009, 4, 1));
    // Only the first instruction of each kind is re-pointed: the debit due 1 May 2009 lies in the
    // next year, and the credit marked Y is stopped.
    l.AddInstruction(AutoKind::Debit, "Food", Day(2008, 12, 1));
    l.AddInstruction(AutoKind::Debit, "Food", Day(2009, 5, 1));
    l.AddInstruction(AutoKind::Credit, "Food", Day(2008, 12, 1));
    l.AddInstruction(AutoKind::Credit, "Food", Day(2008, 12, 2), "Y");
    l.AddForeign("Food", Day(2008, 7, 1));
    // 31 March 2008 is the day before the year starts, so this foreign transaction keeps Food.
    l.AddForeign("Food", Day(2008, 3, 31));

    l.rules.RenameCostCode("2008/2009", "Food", c.typed, c.how);

    const QString to = c.stored;
    const struct {
      const char* object;
      std::vector<QString> names;
    } tables[] = {
        {"TTransact", {to, to, "Food"}},
        {"TAutoDebt", {to, "Food"}},
        {"TAutoCred", {to, "Food"}},
        {"TForTransact", {to, "Food"}},
    };
    for (const auto& t : tables) EXPECT_EQ(l.Named(t.object), t.names) << c.typed << " " << t.object;
    EXPECT_TRUE(l.prompter.shown().empty());
    // Renaming or merging takes Food out of 2008/2009 only; its 2009/2010 row stays.
    EXPECT_FALSE(l.data.CostCode("Food", "2008/2009"));
    EXPECT_TRUE(l.data.CostCode("Food", "2009/2010"));
    const auto row = l.data.CostCode(to, "2008/2009");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, to);
    if (c.how == RenameDecision::Merge) {
      // Worked merge: Food's 20 - 4 = 16 plus Groceries' 7 gives 23. May, months[4], is 20 + 7 =
      // 27 and February, months[1], is -4. The monthly target is 50 + 30 = 80 and the yearly
      // target is 80 x 12 = 960.
      EXPECT_EQ(row->yearActual, Units(23));
      EXPECT_EQ(row->months[4], Units(27));
      EXPECT_EQ(row->months[1], Units(-4));
      EXPECT_EQ(row->monthly, Units(80));
      EXPECT_EQ(row->yearTarget, Units(960));
      EXPECT_EQ(l.Names("2008/2009"), std::vector<QString>{"Groceries"});
    } else {
      // A plain rename keeps Food's own actual, 20 - 4 = 16, and rebuilds the year key.
      EXPECT_EQ(row->yearActual, Units(16));
      EXPECT_EQ(row->finYearCC, "2008/2009-Shopping");
    }
  }
}

// A change of letter case alone keeps the same row with its target, re-points the transaction and
// shows no box.
TEST_F(CostCodeManagementTest, ARenameOfLetterCaseOnlyKeepsTheRow) {
  data.AddCostCode("Food", "2008/2009", Units(5));
  AddTransaction("Food", Day(2008, 6, 1));
  rules.RenameCostCode("2008/2009", "Food", "FOOD", rules.CheckRename("2008/2009", "Food", "FOOD"));
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_EQ(Names("2008/2009"), std::vector<QString>{"FOOD"});
  EXPECT_EQ(data.CostCode("FOOD", "2008/2009")->monthly, Units(5));
  EXPECT_EQ(Named("TTransact"), std::vector<QString>{"FOOD"});
}

// Delete is refused while the year uses the code. The warning lists the kinds of use in a fixed
// order (credits, debits, multi currency), whatever order they were added in. A next-year
// transaction and a stopped instruction do not count, so that case is confirmed and deleted.
TEST(CostCodeDelete, RefusedWhileTheYearUsesTheCostCode) {
  const struct {
    std::function<void(fixture::CCManage&)> use;
    const char* warning;  // nullptr: asked and deleted
  } cases[] = {
      {[](auto& f) { f.AddTransaction("Food", Day(2009, 1, 1)); },
       "Food is used in this financial year. Please use rename instead"},
      {[](auto& f) { f.AddInstruction(AutoKind::Debit, "Food", Day(2009, 1, 1)); },
       "Cannot delete Food. It is being used in Automatic Debits"},
      {[](auto& f) {
         f.AddInstruction(AutoKind::Credit, "Food", Day(2009, 1, 1));
         f.AddForeign("Food", Day(2008, 8, 1));
         f.AddInstruction(AutoKind::Debit, "Food", Day(2009, 1, 1));
       },
       "Cannot delete Food. It is being used in Automatic Credits and Automatic Debits and Multi Currency "
       "Transactions"},
      {[](auto& f) {
         f.AddTransaction("Food", Day(2009, 4, 1));                              // next year
         f.AddInstruction(AutoKind::Debit, "Food", Day(2009, 1, 1), "Y");  // stopped
       },
       nullptr},
  };
  for (const auto& c : cases) {
    fixture::CCManage l;
    l.data.AddCostCode("Food", "2008/2009");
    c.use(l);
    // A Yes is queued in every case; where the delete is refused no confirmation is asked, so the
    // answer goes unused.
    l.prompter.AddAnswers({Answer::Yes});
    const QString status = l.rules.DeleteCostCode("2008/2009", "Food");
    if (c.warning) {
      EXPECT_EQ(l.prompter.shown(), (std::vector<Shown>{{BoxKind::Warning, c.warning}}));
      EXPECT_EQ(status, "Ready");
      EXPECT_TRUE(l.data.CostCode("Food", "2008/2009"));
    } else {
      EXPECT_EQ(l.prompter.shown(), (std::vector<Shown>{{BoxKind::Confirm, "Confirm Delete CostCode Food"}}));
      EXPECT_EQ(status, "Deleted... Ready");
      EXPECT_FALSE(l.data.CostCode("Food", "2008/2009"));
    }
  }
}

TEST_F(CostCodeManagementTest, DeleteAnsweredNoKeepsTheRow) {
  data.AddCostCode("Food", "2008/2009");
  prompter.AddAnswers({Answer::No});
  EXPECT_EQ(rules.DeleteCostCode("2008/2009", "Food"), "Ready");
  EXPECT_TRUE(data.CostCode("Food", "2008/2009"));
}

TEST_F(CostCodeManagementTest, GroupAndTargetsChangeTheYearsRowOnly) {
  data.AddCostCode("Food", "2008/2009", Units(1), Units(12));
  data.AddCostCode("Food", "2009/2010", Units(1), Units(12));
  // The group is trimmed, and the full code is rebuilt as Weekly-Food.
  rules.ChangeGroup("2008/2009", "Food", " Weekly ");
  // An unreadable monthly amount names that field, turns it red and shows one warning.
  EXPECT_EQ(rules.CheckTargets(fixture::InLocale("9.00"), fixture::InLocale("108.00")).ok, true);
  const CCCheck bad = rules.CheckTargets("nine", "108");
  EXPECT_EQ(bad.field, CCEditField::AmountMonthly);
  EXPECT_TRUE(bad.red);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Invalid Monthly Amount entered"});
  // ChangeTargets stores the yearly 100 as entered instead of deriving 9 x 12 = 108, and only the
  // 2008/2009 row changes.
  rules.ChangeTargets("2008/2009", "Food", fixture::InLocale("9.00"), "100");
  const auto changed = data.CostCode("Food", "2008/2009");
  EXPECT_EQ(changed->group, "Weekly");
  EXPECT_EQ(changed->fullCostCode, "Weekly-Food");
  EXPECT_EQ(changed->monthly, Units(9));
  EXPECT_EQ(changed->yearTarget, Units(100));  // as entered
  const auto other = data.CostCode("Food", "2009/2010");
  EXPECT_EQ(other->group, "Sample Group");
  EXPECT_EQ(other->monthly, Units(1));
}

TEST_F(CostCodeManagementTest, NewYearWithOrWithoutCopyAndDeletingTheLatest) {
  const QString latest = LatestFinYear(data.dm);  // the new data set's year, with three cost codes
  const QString next = NextFinYear(data.dm);
  data.AddCostCode("Food", latest, Units(10), Units(125));
  // Three units on the year's first day give Food an actual that must not be copied into the new
  // year.
  CostCodeAdd(data.dm, "Food", Units(3), FinYearDates(data.dm, latest).start);

  // Answering No to the create confirmation leaves the latest year unchanged.
  prompter.AddAnswers({Answer::No});
  EXPECT_EQ(rules.CreateNewYear().status, "Cancelled... Ready");
  EXPECT_EQ(rules.Years().back(), latest);

  prompter.clear();
  // Yes to create, then Yes to copy: the new year gets the same names and targets, a zero actual,
  // and a year key with the new label.
  prompter.AddAnswers({Answer::Yes, Answer::Yes});
  const NewYearResult copied = rules.CreateNewYear();
  EXPECT_EQ(copied.status, "Created... Ready");
  EXPECT_EQ(copied.year, next);
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Confirm create Year " + next + " ?",
                                                    "Creating Cost Code for " + next +
                                                        ". Would you like to copy Cost Code details from " + latest +
                                                        " ?"}));
  EXPECT_EQ(Names(next), Names(latest));
  const auto food = data.CostCode("Food", next);
  EXPECT_EQ(food->monthly, Units(10));
  EXPECT_EQ(food->yearTarget, Units(125));
  EXPECT_EQ(food->yearActual, Money());
  EXPECT_EQ(food->finYearCC, next + "-Food");
  EXPECT_EQ(rules.FinYearsText(), "Financial Years created to " + next);

  // A year with cost codes cannot be deleted.
  prompter.clear();
  prompter.AddAnswers({Answer::Yes});
  // The confirmation comes before the refusal, so a Yes is still needed to reach it.
  rules.DeleteLatestYear();
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Confirm Delete Financial Year " + next + "?",
                                                    "You can only delete empty Financial Years"}));
  EXPECT_EQ(rules.Years().back(), next);

  // An empty new year can be deleted at once.
  prompter.AddAnswers({Answer::Yes, Answer::No});
  // Yes to create and No to copy gives an empty third year, which a single confirmation then
  // deletes, leaving the copied year as the latest.
  const QString third = rules.CreateNewYear().year;
  EXPECT_TRUE(Names(third).empty());
  EXPECT_EQ(rules.Years().back(), third);
  prompter.clear();
  prompter.AddAnswers({Answer::Yes});
  rules.DeleteLatestYear();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Confirm Delete Financial Year " + third + "?"});
  EXPECT_EQ(rules.Years().back(), next);
}

// Even with every cost code deleted, the only year still cannot be deleted, and the last text
// shown is the refusal.
TEST_F(CostCodeManagementTest, TheOnlyYearStays) {
  const QString only = rules.Years().back();
  for (const QString& name : Names(only)) {
    // Each deletion needs its own Yes to answer its confirmation.
    prompter.AddAnswers({Answer::Yes});
    rules.DeleteCostCode(only, name);
  }
  ASSERT_TRUE(Names(only).empty());
  prompter.clear();
  prompter.AddAnswers({Answer::Yes});
  rules.DeleteLatestYear();
  EXPECT_EQ(prompter.texts().back(), "You cannot delete the only Financial Year");
  EXPECT_EQ(rules.Years(), std::vector<QString>{only});
}

}  // namespace

}  // namespace costcodes_cost_code_management_test
