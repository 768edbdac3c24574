// The rules behind the instruction windows: the checks of the new forms in
// their order, what a new instruction stores, browsing and editing, stop and
// restart, delete, the finder's jump, the overview filters and the tidy-up.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "ledger/src/automatic/auto_edit_form.h"
#include "ledger/src/automatic/auto_new_form.h"
#include "ledger/src/automatic/auto_overview.h"
#include "tests/ledger/automatic/auto_fixture.h"

namespace automatic_auto_forms_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// Accounts 7 and 8 share a currency while 9 is foreign, and the cost codes exist only in
// 2009/2010. Every form here takes 20 March 2010 as today.
struct AutoFormTest : fixture::AutoTest {
  const TDateTime today = Day(2010, 3, 20);
  void SetUp() override {
    data.Add("Current", 7);
    data.Add("Savings", 8);
    data.AddForeign("Euro Card", 9, "Euro");
    data.CostCodes("2009/2010", {"Rent", "Salary"});
  }
  // This is input that passes every check: a monthly instruction from 20 March 2010 to 20 March
  // 2011, on day 15, for 250.00.
  static AutoNewInput Valid() {
    AutoNewInput in;
    in.account = "Current";
    in.toAccount = "Savings";
    in.details = "Employer";
    in.costCode = "Salary";
    in.startText = "20/03/2010";
    in.stopText = "20/03/2011";
    in.period = "Monthly";
    in.dayText = "15";
    in.amountText = "250.00";
    return in;
  }
  AutoResult Ok(AutoKind kind, const AutoNewInput& in) {
    // The form's clock reads noon plus 0.4 second on 20 March; the stored PostStamp of exactly
    // noon shows the fraction is dropped.
    AutoNewForm form(data.dm, *data.dc, kind, today, [] { return Day(2010, 3, 20) + 0.5 + 0.4 / 86400; });
    return form.Ok(in);
  }
};

TEST_F(AutoFormTest, NewFormChecksInOrderAndWritesNothing) {
  struct Case {
    const char* what;
    AutoKind kind;
    std::function<void(AutoNewInput&)> change;
    QString text;
    AutoField field;
  };
  // Several cases spoil two fields, and the field named is the one whose check comes first. So a
  // missing account is reported before missing details, a debit's cost code before the start date,
  // and a missing day before a zero amount. Details of one space count as missing. In the last two
  // cases, a start of 20 March with day 15 first comes due on 15 April, so stop dates of 10 or 15
  // April are refused.
  const Case cases[] = {
      {"no account", AutoKind::Credit, [](AutoNewInput& i) { i.account.clear(), i.details.clear(); },
       "Please select an Account for this transaction", AutoField::Account},
      {"no payer", AutoKind::Credit, [](AutoNewInput& i) { i.details = " ", i.startText.clear(); },
       "Plese give payer information", AutoField::Details},
      {"no payee", AutoKind::Debit, [](AutoNewInput& i) { i.details.clear(); }, "Plese give payee information",
       AutoField::Details},
      {"debit cost code before start date", AutoKind::Debit,
       [](AutoNewInput& i) { i.costCode.clear(), i.startText.clear(); }, "Please select a costcode",
       AutoField::CostCode},
      {"no start date", AutoKind::Credit, [](AutoNewInput& i) { i.startText.clear(), i.stopText.clear(); },
       "Please give start date", AutoField::StartDate},
      {"no stop date", AutoKind::Credit, [](AutoNewInput& i) { i.stopText.clear(), i.dayText.clear(); },
       "Please give Stop date or set to continuous", AutoField::StopDate},
      {"monthly without a day", AutoKind::Credit, [](AutoNewInput& i) { i.dayText.clear(), i.amountText = "0"; },
       "Please give a day of Month for Monthy Transaction", AutoField::DayOfMonth},
      {"zero amount", AutoKind::Credit, [](AutoNewInput& i) { i.amountText = "0"; },
       "Zero amounts not allowed - please put in correct amount", AutoField::Amount},
      {"negative amount", AutoKind::Debit, [](AutoNewInput& i) { i.amountText = "-5"; },
       "Amount can not be negative - please re-enter", AutoField::Amount},
      {"no receiving account", AutoKind::Transfer, [](AutoNewInput& i) { i.toAccount.clear(); },
       "Please select an Account for this transaction", AutoField::ToAccount},
      {"same account", AutoKind::Transfer, [](AutoNewInput& i) { i.toAccount = "Current"; },
       "You cannot transfer to the same account as you are taking it from", AutoField::ToAccount},
      {"two currencies", AutoKind::Transfer, [](AutoNewInput& i) { i.toAccount = "Euro Card"; },
       "Automatic transactions between different currencies are not supported due to exchange rate variations",
       AutoField::ToAccount},
      {"stop not after start", AutoKind::Credit, [](AutoNewInput& i) { i.stopText = "20/03/2010"; },
       "Stop Date must be later than Start Date", AutoField::StopDate},
      {"day out of range", AutoKind::Credit, [](AutoNewInput& i) { i.dayText = "30"; },
       "Invalid day of Month entered must be between 1 to 28", AutoField::DayOfMonth},
      // Start 20 March, day 15: first due 15 April, after the stop.
      {"first due date after the stop", AutoKind::Debit, [](AutoNewInput& i) { i.stopText = "10/04/2010"; },
       "This instruction would never post: its first due date 15/04/2010 is not before its stop date. Please "
       "give a later stop date",
       AutoField::StopDate},
      {"first due date on the stop", AutoKind::Credit, [](AutoNewInput& i) { i.stopText = "15/04/2010"; },
       "This instruction would never post: its first due date 15/04/2010 is not before its stop date. Please "
       "give a later stop date",
       AutoField::StopDate},
  };
  // Each case starts from a fresh valid input and an empty prompter. It must show exactly one box,
  // name the field to focus and write nothing.
  for (const Case& c : cases) {
    prompter.clear();
    AutoNewInput in = Valid();
    c.change(in);
    const AutoResult r = Ok(c.kind, in);
    EXPECT_FALSE(r.done) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
    EXPECT_EQ(prompter.texts(), std::vector<QString>{c.text}) << c.what;
    EXPECT_TRUE(Instructions(data.dm, c.kind).empty()) << c.what;
  }
}

// 1 September 2009 is over six months before 20 March 2010, so the question is asked first.
// Answering No cancels without writing; answering Yes saves.
TEST_F(AutoFormTest, OldStartDateIsQuestioned) {
  AutoNewInput in = Valid();
  in.startText = "01/09/2009";
  prompter.AddAnswers({Answer::No});
  EXPECT_FALSE(Ok(AutoKind::Credit, in).done);
  EXPECT_TRUE(Instructions(data.dm, AutoKind::Credit).empty());
  prompter.AddAnswers({Answer::Yes});
  EXPECT_TRUE(Ok(AutoKind::Credit, in).done);
  EXPECT_EQ(prompter.texts().front(), "Date is more than 6 months old.  Is Date entered Correct?");
}

// Day 15 has already passed on 20 March, so the stored first due date is 15 April, not the start
// date. Giving a stop date makes the instruction non-continuous, and expired and onStatement both
// start as N.
TEST_F(AutoFormTest, NewMonthlyCreditStoresItsFirstDueDate) {
  ASSERT_TRUE(Ok(AutoKind::Credit, Valid()).done);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "Auto Credit Set up successfully"}}));
  const AutoInstruction r = Only(AutoKind::Credit);
  EXPECT_EQ(r.postStamp, Day(2010, 3, 20) + 0.5);
  EXPECT_EQ(r.acCode, 7);
  EXPECT_EQ(r.details, "Employer");
  EXPECT_EQ(r.costCode, "Salary");
  EXPECT_EQ(r.amount, Units(250));
  EXPECT_EQ(r.tranType, "Auto Credit");
  EXPECT_EQ(r.expired, "N");
  EXPECT_EQ(r.onStatement, "N");
  EXPECT_EQ(r.startDate, Day(2010, 3, 20));
  EXPECT_EQ(r.stopDate, Day(2011, 3, 20));
  EXPECT_EQ(r.dayOfMonth, 15);
  EXPECT_EQ(r.tranDate, Day(2010, 4, 15));
  EXPECT_FALSE(r.continuous);
}

// A transfer's details are replaced by the two account names and its cost code is left empty.
// Being continuous stores a stop date of 0, and a weekly first due date is the start itself.
TEST_F(AutoFormTest, NewTransferIsNamedAfterItsAccounts) {
  AutoNewInput in = Valid();
  in.period = "Weekly";
  in.continuous = true;
  in.stopText.clear();
  in.dayText.clear();
  ASSERT_TRUE(Ok(AutoKind::Transfer, in).done);
  const AutoInstruction r = Only(AutoKind::Transfer);
  EXPECT_EQ(r.details, "Current > Savings");
  EXPECT_EQ(r.toAcCode, 8);
  EXPECT_TRUE(r.costCode.isEmpty());
  EXPECT_EQ(r.stopDate, 0);
  EXPECT_EQ(r.tranDate, Day(2010, 3, 20));
  EXPECT_EQ(r.tranType, "Auto Transfer");
}

// Browsing goes by account code, 7, 8 then 99, not by the order rows were added, and the unknown
// 99 is shown as Error. Calling Previous at the first row stays there. GotoDetails ignores case
// and takes the first match in that order, so GYM finds Gym on 7 ahead of gym on 99.
TEST_F(AutoFormTest, BrowsesInAccountOrderAndFindsByDetails) {
  Add(AutoKind::Debit, Instruction(8, "Weekly", today, Units(1), "Rent", "Landlord"));
  Add(AutoKind::Debit, Instruction(7, "Weekly", today, Units(2), "Rent", "Gym"));
  Add(AutoKind::Debit, Instruction(99, "Weekly", today, Units(3), "Rent", "gym"));
  AutoEditForm form(data.dm, *data.dc, AutoKind::Debit, today);
  EXPECT_EQ(form.View().details, "Gym");
  EXPECT_EQ(form.View().account, "Current");
  EXPECT_TRUE(form.View().atFirst);
  form.Previous();
  EXPECT_EQ(form.Position(), 0);
  form.Next();
  form.Next();
  EXPECT_EQ(form.View().account, "Error");
  EXPECT_TRUE(form.View().atLast);
  form.GotoDetails("GYM");
  EXPECT_EQ(form.Current().acCode, 7);
  form.GotoDetails("landlord");
  EXPECT_EQ(form.Current().acCode, 8);
}

// The instruction is due 1 May 2010 while Salary exists only in 2009/2010, so the view offers
// [none] and marks it red.
TEST_F(AutoFormTest, CostCodeMissingInItsYearShowsNoneInRed) {
  Add(AutoKind::Credit, Instruction(7, "Weekly", Day(2010, 5, 1), Units(1), "Salary"));
  AutoEditForm form(data.dm, *data.dc, AutoKind::Credit, today);
  EXPECT_EQ(form.View().costCodes.Selected(), "[none]");
  EXPECT_TRUE(form.View().costCodeRed);
}

// Save takes the stop date, amount, day and cost code in that order. On 20 May day 15 has passed,
// so the next due date becomes 15 June, and editing ends once the save succeeds.
TEST_F(AutoFormTest, SavingMonthlyOn20MayDuesOn15June) {
  AutoInstruction row = Instruction(7, "Monthly", Day(2010, 4, 15), Units(10), "Rent");
  row.dayOfMonth = 15;
  Add(AutoKind::Debit, row);
  AutoEditForm form(data.dm, *data.dc, AutoKind::Debit, Day(2010, 5, 20));
  form.BeginEdit();
  ASSERT_TRUE(form.Save({"", "12.50", "15", "Rent"}).done);
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, Day(2010, 6, 15));
  EXPECT_EQ(Only(AutoKind::Debit).amount, Units(12.5));
  EXPECT_FALSE(form.Editing());
}

// A monthly 10.00 debit on day 15 from 15 January: the start on 15 May posts
// January to May (-50.00). Saving it unchanged that day must leave 15 June
// as the next due date, so the next start posts nothing more.
TEST_F(AutoFormTest, SavingOnTheDayItPostedKeepsThatDayPosted) {
  const TDateTime may15 = Day(2010, 5, 15);
  AutoInstruction row = Instruction(7, "Monthly", Day(2010, 1, 15), Units(10));
  row.dayOfMonth = 15;
  Add(AutoKind::Debit, row);
  Run(may15);
  ASSERT_EQ(data.Rows().size(), 5u);

  AutoEditForm form(data.dm, *data.dc, AutoKind::Debit, may15 + 0.6);
  form.BeginEdit();
  ASSERT_TRUE(form.Save({"", "10.00", "15", "[none]"}).done);
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, Day(2010, 6, 15));
  Run(may15 + 1);

  EXPECT_EQ(data.Rows().size(), 5u);
  EXPECT_EQ(data.Balance("Current"), Units(-50));
  // A day not yet posted may still be chosen: day 20 comes due on 20 May.
  form.BeginEdit();
  ASSERT_TRUE(form.Save({"", "10.00", "20", "[none]"}).done);
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, Day(2010, 5, 20));
}

// An empty cost code gives a Warning box and a day of 31 an Error box. Each failing Save reports
// its field, and the stored row keeps today as its due date.
TEST_F(AutoFormTest, SaveChecksCostCodeAndDay) {
  Add(AutoKind::Debit, Instruction(7, "Monthly", today, Units(10), "Rent"));
  AutoEditForm form(data.dm, *data.dc, AutoKind::Debit, today);
  form.BeginEdit();
  EXPECT_EQ(form.Save({"", "10", "15", ""}).field, AutoField::CostCode);
  EXPECT_EQ(form.Save({"", "10", "31", "Rent"}).field, AutoField::DayOfMonth);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Warning, "Please enter a costcode"},
                                                  {BoxKind::Error,
                                                   "Invalid day of Month entered must be between 1 to 28"}}));
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, today);
}

// Stopping with the stop date at today, then saving, marks the row expired, and the view then
// offers Start Transaction. Restarting is refused while the stop date is still 20 March, which is
// today. It is accepted once the date is 20 April, and Save then stores that date with expired
// back at N.
TEST_F(AutoFormTest, StopAndRestart) {
  AutoInstruction row = Instruction(7, "Weekly", today, Units(10));
  row.continuous = false;
  row.stopDate = today;
  Add(AutoKind::Credit, row);
  AutoEditForm form(data.dm, *data.dc, AutoKind::Credit, today);
  form.BeginEdit();
  ASSERT_TRUE(form.ToggleStop("20/03/2010").done);
  ASSERT_TRUE(form.Save({"20/03/2010", "10", "", "[none]"}).done);
  EXPECT_EQ(Only(AutoKind::Credit).expired, "Y");
  EXPECT_EQ(form.View().state, "Stopped");
  EXPECT_EQ(form.View().stopButton, "Start Transaction");

  form.BeginEdit();
  const AutoResult refused = form.ToggleStop("20/03/2010");
  EXPECT_EQ(refused.field, AutoField::StopDate);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"You must change stop date to a future date first"});
  ASSERT_TRUE(form.ToggleStop("20/04/2010").done);
  ASSERT_TRUE(form.Save({"20/04/2010", "10", "", "[none]"}).done);
  EXPECT_EQ(Only(AutoKind::Credit).expired, "N");
  EXPECT_EQ(Only(AutoKind::Credit).stopDate, Day(2010, 4, 20));
}

// CancelEdit drops the toggled stop. Delete asks every time: the first call, answered No, keeps
// the row; the second, answered Yes, removes it and leaves the form empty.
TEST_F(AutoFormTest, CancelKeepsTheRowAndDeleteAsksFirst) {
  Add(AutoKind::Credit, Instruction(7, "Weekly", today, Units(10)));
  AutoEditForm form(data.dm, *data.dc, AutoKind::Credit, today);
  form.BeginEdit();
  form.ToggleStop("");
  form.CancelEdit();
  EXPECT_EQ(Only(AutoKind::Credit).expired, "N");
  prompter.AddAnswers({Answer::No, Answer::Yes});
  EXPECT_FALSE(form.Delete());
  EXPECT_EQ(Instructions(data.dm, AutoKind::Credit).size(), 1u);
  EXPECT_TRUE(form.Delete());
  EXPECT_TRUE(Instructions(data.dm, AutoKind::Credit).empty());
  EXPECT_TRUE(form.Empty());
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Delete - Are you sure?", "Delete - Are you sure?"}));
}

// A transfer from 7 to 8 is listed under either account but not under 9, even with the third
// argument true. A credit marked C is hidden when that argument is false and listed when it is
// true.
TEST_F(AutoFormTest, OverviewListsATransferForBothAccountsAndHidesExpired) {
  AutoInstruction tran = Instruction(7, "Weekly", today, Units(10));
  tran.toAcCode = 8;
  Add(AutoKind::Transfer, tran);
  AutoInstruction closed = Instruction(8, "Weekly", today, Units(10));
  closed.expired = "C";
  Add(AutoKind::Credit, closed);
  for (int code : {7, 8})
    EXPECT_EQ(Instructions(data.dm, AutoKind::Transfer, OverviewFilter(AutoKind::Transfer, code, false)).size(), 1u)
        << code;
  EXPECT_TRUE(Instructions(data.dm, AutoKind::Transfer, OverviewFilter(AutoKind::Transfer, 9, true)).empty());
  EXPECT_TRUE(Instructions(data.dm, AutoKind::Credit, OverviewFilter(AutoKind::Credit, 8, false)).empty());
  EXPECT_EQ(Instructions(data.dm, AutoKind::Credit, OverviewFilter(AutoKind::Credit, 8, true)).size(), 1u);
}

// The cut-off is one year back, clipped like the due dates, so 29 February 2012 gives 28 February
// 2011. From 15 June 2011 the cut-off is 15 June 2010. The Y and lower-case y rows due 15 May 2010
// are deleted, the Y row due 15 July 2010 stays, and the C and N rows stay however old. The two
// deletions are returned, and the remaining rows keep their order.
TEST_F(AutoFormTest, TidyDeletesInstructionsExpiredOverAYearAgo) {
  const TDateTime now = Day(2011, 6, 15);
  const struct {
    const char* expired;
    TDateTime due;
    bool deleted;
  } rows[] = {{"Y", Day(2010, 5, 15), true},  {"y", Day(2010, 5, 15), true}, {"Y", Day(2010, 7, 15), false},
              {"C", Day(2009, 1, 1), false},  {"N", Day(2009, 1, 1), false}};
  for (const auto& r : rows) {
    AutoInstruction row = Instruction(7, "Weekly", r.due, Units(1));
    row.expired = r.expired;
    Add(AutoKind::Debit, row);
  }
  EXPECT_EQ(TidyCutOff(Day(2012, 2, 29)), Day(2011, 2, 28));
  EXPECT_EQ(DeleteOldExpiredInstructions(data.dm, now), 2);
  std::vector<QString> left;
  for (const AutoInstruction& r : Instructions(data.dm, AutoKind::Debit)) left.push_back(r.expired);
  EXPECT_EQ(left, (std::vector<QString>{"Y", "C", "N"}));
}

}  // namespace

}  // namespace automatic_auto_forms_test
