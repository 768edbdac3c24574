// Standing instructions: the due-date rules, and the start-up run that posts
// what has fallen due, checked against balances, rows and cost code totals.
#include <gtest/gtest.h>

#include "data/src/balance_hist_table.h"

#include "common/qt/scripted_prompter.h"
#include "data/src/own_reminder_table.h"
#include "data/src/transaction_table.h"
#include "ledger/src/automatic/auto_due_processing.h"
#include "ledger/src/automatic/due_run_postings.h"
#include "tests/ledger/automatic/auto_fixture.h"

namespace automatic_auto_due_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// One row of the table below: first picks FirstDueDate, which counts from a start date, over
// NextDueDate, which steps on from a due date already reached; what names the row in a failure
// message.
struct DueCase {
  const char* what;
  const char* period;
  TDateTime from;
  int dayOfMonth;
  bool first;  // FirstDueDate from a start date, else NextDueDate after a due date
  TDateTime expected;
};

// Worked rows: monthly day 15 from 20 March has passed that month's 15th, so it goes to 15 April,
// while from 15 March the same day still counts. Quarterly adds 91 days, so 1 January 2010 gives 2
// April (90 days to 1 April, plus one). Bi-yearly adds 182 days, giving 2 July. The yearly row
// moves 1 March 2011 to 29 February 2012, which is 365 days on in a leap year.
TEST(DueDates, FirstAndNext) {
  const DueCase cases[] = {
      {"monthly day 15 from 20 March", "Monthly", Day(2010, 3, 20), 15, true, Day(2010, 4, 15)},
      {"monthly day 15 from 10 March", "Monthly", Day(2010, 3, 10), 15, true, Day(2010, 3, 15)},
      {"monthly day 15 from 15 March", "Monthly", Day(2010, 3, 15), 15, true, Day(2010, 3, 15)},
      {"monthly day 5 from 6 December", "Monthly", Day(2009, 12, 6), 5, true, Day(2010, 1, 5)},
      {"weekly starts on its start date", "Weekly", Day(2010, 3, 10), 0, true, Day(2010, 3, 10)},
      {"weekly", "Weekly", Day(2010, 3, 15), 0, false, Day(2010, 3, 22)},
      {"2-weekly", "2-Weekly", Day(2010, 3, 15), 0, false, Day(2010, 3, 29)},
      {"4-weekly", "4-Weekly", Day(2010, 3, 15), 0, false, Day(2010, 4, 12)},
      {"monthly over the year end", "Monthly", Day(2009, 12, 5), 5, false, Day(2010, 1, 5)},
      {"quarterly is 91 days", "Quarterly", Day(2010, 1, 1), 0, false, Day(2010, 4, 2)},
      {"quarterly again", "Quarterly", Day(2010, 4, 2), 0, false, Day(2010, 7, 2)},
      {"bi-yearly is 182 days", "Bi-Yearly", Day(2010, 1, 1), 0, false, Day(2010, 7, 2)},
      {"yearly over 29 February", "Yearly", Day(2011, 3, 1), 0, false, Day(2012, 2, 29)},
      // A stored day the next month lacks is clipped, and comes back after.
      {"day 31 into February", "Monthly", Day(2010, 1, 31), 31, false, Day(2010, 2, 28)},
      {"clipped February back to 31", "Monthly", Day(2010, 2, 28), 31, false, Day(2010, 3, 31)},
      {"day 30 into a leap February", "Monthly", Day(2012, 1, 30), 0, false, Day(2012, 2, 29)},
      {"a real day 28 stays 28", "Monthly", Day(2010, 2, 28), 28, false, Day(2010, 3, 28)},
      {"day 31 first due in April", "Monthly", Day(2010, 4, 2), 31, true, Day(2010, 4, 30)},
  };
  // EXPECT_EQ does not stop the test, so every row runs even after one fails, and the streamed
  // what shows which row broke.
  for (const DueCase& c : cases) {
    const TDateTime got =
        c.first ? FirstDueDate(c.period, c.from, c.dayOfMonth) : NextDueDate(c.period, c.from, c.dayOfMonth);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// MonthlyDueFrom takes the day in today's month if it is still to come, else the same day in the
// next month, and never anything before the start. With a start of 15 September and day 15 the
// answer is the start itself, while a start of 16 September pushes it to 15 October.
TEST(DueDates, SavingAMonthlyInstructionDuesFromTodayButNeverBeforeItsStart) {
  const struct {
    const char* what;
    TDateTime today, start;
    int day;
    TDateTime due;
  } cases[] = {
      {"day past this month", Day(2010, 5, 20), Day(2010, 1, 1), 15, Day(2010, 6, 15)},
      {"day still to come", Day(2010, 5, 10), Day(2010, 1, 1), 15, Day(2010, 5, 15)},
      {"over the year end", Day(2010, 12, 20), Day(2010, 1, 1), 15, Day(2011, 1, 15)},
      {"start months ahead", Day(2010, 5, 20), Day(2010, 9, 15), 15, Day(2010, 9, 15)},
      {"start ahead, day before it", Day(2010, 5, 20), Day(2010, 9, 16), 15, Day(2010, 10, 15)},
  };
  for (const auto& c : cases) EXPECT_EQ(MonthlyDueFrom(c.today, c.start, c.day), c.due) << c.what;
}

// From 15 March the next weekly date is 22 March, which equals the stop date, so the instruction
// runs out; 21 March lies before the stop and does not. Once continuous is set, the stop date no
// longer counts.
TEST(DueDates, RunsOutOnItsStopDateUnlessContinuous) {
  AutoInstruction weekly;
  weekly.period = "Weekly";
  weekly.stopDate = Day(2010, 3, 22);
  const TDateTime next = NextDueDate(weekly.period, Day(2010, 3, 15));
  EXPECT_TRUE(RunsOut(weekly, next));
  EXPECT_FALSE(RunsOut(weekly, Day(2010, 3, 21)));
  weekly.continuous = true;
  EXPECT_FALSE(RunsOut(weekly, next));
}

struct DueRunTest : fixture::AutoTest {};

// The due dates today-21, -14, -7 and today all fall on or before today, so four postings run in
// date order, with running totals of 150, 250, 350 and 450 from the opening 50. A credit counts
// against its cost code as a negative, here -400, and lands in months[5]. Afterwards the
// instruction moves on to today+7, the last-run date becomes today and no box is shown.
TEST_F(DueRunTest, WeeklyCreditThreeWeeksBehindIsCaughtUp) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7, Units(50));
  data.CostCodes("2010/2011", {"Salary"});
  Add(AutoKind::Credit, Instruction(7, "Weekly", today - 21, Units(100), "Salary"));
  const TDateTime stamp = Only(AutoKind::Credit).postStamp;

  const DueRunReport report = Run(today);

  EXPECT_EQ(report.outcome, DueRunOutcome::Ran);
  EXPECT_EQ(report.postings, 4);
  EXPECT_EQ(data.Balance("Current"), Units(450));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i].tranDate, today - 21 + 7 * i);
    EXPECT_EQ(rows[i].acIn, Units(100));
    EXPECT_EQ(rows[i].acTot, Units(150 + 100 * i));
    EXPECT_EQ(rows[i].tranType, "Auto Credit");
    EXPECT_EQ(rows[i].costCode, "Salary");
    EXPECT_EQ(rows[i].autoTranID, stamp);
  }
  const auto salary = data.CostCode("Salary", "2010/2011");
  EXPECT_EQ(salary->yearActual, Units(-400));
  EXPECT_EQ(salary->months[5], Units(-400));  // June
  EXPECT_EQ(Only(AutoKind::Credit).tranDate, today + 7);
  EXPECT_EQ(ReadLastAcRun(run), today);
  EXPECT_TRUE(prompter.shown().empty());
}

// On 5 April 2011 the 28th of January, February and March have come due but 28 April has not, so
// three debits of 200 take the balance from 1000 to 400. The 2010/2011 cost code takes them as
// positive amounts in months 0 to 2, so the month index follows the calendar month, as months[5]
// is June above.
TEST_F(DueRunTest, MonthlyDebitOnDay28CatchesUpThreeMonths) {
  data.Add("Current", 7, Units(1000));
  data.CostCodes("2010/2011", {"Rent"});
  AutoInstruction debit = Instruction(7, "Monthly", Day(2011, 1, 28), Units(200), "Rent");
  debit.dayOfMonth = 28;
  Add(AutoKind::Debit, debit);

  Run(Day(2011, 4, 5));

  EXPECT_EQ(data.Balance("Current"), Units(400));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 3u);
  const TDateTime dates[] = {Day(2011, 1, 28), Day(2011, 2, 28), Day(2011, 3, 28)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].tranDate, dates[i]);
    EXPECT_EQ(rows[i].acOut, Units(200));
    EXPECT_EQ(rows[i].tranType, "Auto Debit");
  }
  const auto rent = data.CostCode("Rent", "2010/2011");
  EXPECT_EQ(rent->yearActual, Units(600));
  for (int month : {0, 1, 2}) EXPECT_EQ(rent->months[month], Units(200)) << month;
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, Day(2011, 4, 28));
}

// The month's balance snapshot is taken at the end of the run, so it holds
// what the run posted; a second run in the month takes none.
TEST_F(DueRunTest, TheMonthlySnapshotFollowsThePostings) {
  data.Add("Current", 7, Units(50));
  Add(AutoKind::Credit, Instruction(7, "Monthly", Day(2010, 6, 1), Units(25)));
  Run(Day(2010, 6, 2));
  Run(Day(2010, 6, 3));
  // The second run, on 3 June, finds nothing due before 1 July. A single zTotal row shows it took
  // no second snapshot, and Current's 75 is the opening 50 plus the 25 posted on 1 June.
  int totals = 0;
  for (const data::BalanceHistRow& r : data::BalanceHistRows(data.dm)) {
    EXPECT_EQ(r.monthDate, Day(2010, 6, 1));
    if (r.accountName == "Current") {
      EXPECT_EQ(r.balance, Units(75));
    }
    if (r.accountName == "zTotal") ++totals;
  }
  EXPECT_EQ(totals, 1);
}

// The due date is compared inclusively: the credit due today posts, while the debit due tomorrow
// is left with its date unchanged.
TEST_F(DueRunTest, DueTodayIsPostedDueTomorrowIsNot) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7);
  Add(AutoKind::Credit, Instruction(7, "Monthly", today, Units(10)));
  Add(AutoKind::Debit, Instruction(7, "Monthly", today + 1, Units(30)));

  Run(today);

  EXPECT_EQ(data.Balance("Current"), Units(10));
  EXPECT_EQ(data.Rows().size(), 1u);
  EXPECT_EQ(Only(AutoKind::Debit).tranDate, today + 1);
}

// The instruction posts on 15 March. Its next date, 22 March, meets the stop date, so it is marked
// expired there instead of posting again, which leaves one row and a tranDate of 22 March.
TEST_F(DueRunTest, ExpiresOnItsStopDateWithoutPostingIt) {
  const TDateTime today = Day(2010, 3, 22);
  data.Add("Current", 7);
  AutoInstruction row = Instruction(7, "Weekly", Day(2010, 3, 15), Units(10));
  row.continuous = false;
  row.stopDate = today;
  Add(AutoKind::Credit, row);

  Run(today);

  EXPECT_EQ(data.Rows().size(), 1u);
  EXPECT_EQ(Only(AutoKind::Credit).expired, "Y");
  EXPECT_EQ(Only(AutoKind::Credit).tranDate, today);
}

// The instruction is due 25 January but stops on 20 January, so even its first occurrence is past
// the stop. The run posts nothing, leaves the balance at zero and marks the instruction expired.
TEST_F(DueRunTest, AFirstDueDateAfterItsStopDatePostsNothing) {
  const TDateTime today = Day(2010, 1, 31);
  data.Add("Current", 7);
  AutoInstruction row = Instruction(7, "Monthly", Day(2010, 1, 25), Units(10));
  row.dayOfMonth = 25;
  row.startDate = Day(2010, 1, 10);
  row.continuous = false;
  row.stopDate = Day(2010, 1, 20);
  Add(AutoKind::Debit, row);

  const DueRunReport report = Run(today);

  EXPECT_EQ(report.postings, 0);
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(data.Balance("Current"), Money());
  EXPECT_EQ(Only(AutoKind::Debit).expired, "Y");
}

// What a start posted is listed with the instruction each posting came
// from and the totals per account; a later start that posts nothing leaves
// the list of the last one that did, and a posting by hand is never in it.
TEST_F(DueRunTest, TheListOfWhatTheStartPosted) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7, Units(100));
  data.Add("Savings", 8);
  Add(AutoKind::Credit, Instruction(7, "Weekly", today - 7, Units(250), "[none]", "Salary"));
  Add(AutoKind::Debit, Instruction(7, "Monthly", today, Units(40.5), "[none]", "Council Tax"));
  AutoInstruction saving = Instruction(7, "Monthly", today - 1, Units(60), "[none]", "Current > Savings");
  saving.toAcCode = 8;
  Add(AutoKind::Transfer, saving);
  // Its PostStamp equals the time hooks.now gives in Run, yet the expected list below leaves it
  // out.
  data::TransactionRow byHand;  // posted by the user at the same moment
  byHand.acCode = 7;
  byHand.acName = "Current";
  byHand.acIn = Units(5);
  byHand.tranDate = today;
  byHand.postStamp = Day(2011, 1, 1) + 12.0 / 24;
  data::AppendTransaction(data.dm, byHand);

  EXPECT_TRUE(LastDueRunPostings(data.dm).rows.empty());
  // The four postings are the weekly credit on today-7 and on today, the monthly debit today, and
  // one transfer on today-1.
  const DueRunReport report = Run(today);
  ASSERT_EQ(report.postings, 4);

  const DueRunList list = LastDueRunPostings(data.dm);
  ASSERT_EQ(list.rows.size(), 5u);  // the transfer has two legs
  // Rows come in date order, with the transfer's paying leg before its receiving leg, and each
  // amount is signed from its own account's side. Current's total is 250 - 60 + 250 - 40.5 = 399.5
  // over four rows; Savings' total is the 60 it received.
  const struct {
    TDateTime date;
    const char* account;
    double amount;
    const char* instruction;
  } want[] = {{today - 7, "Current", 250, "Auto Credit: Salary"},
              {today - 1, "Current", -60, "Auto Transfer: Current > Savings"},
              {today - 1, "Savings", 60, "Auto Transfer: Current > Savings"},
              {today, "Current", 250, "Auto Credit: Salary"},
              {today, "Current", -40.5, "Auto Debit: Council Tax"}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.rows[i].tranDate, want[i].date);
    EXPECT_EQ(list.rows[i].account, want[i].account);
    EXPECT_EQ(list.rows[i].amount, Units(want[i].amount));
    EXPECT_EQ(list.rows[i].instruction, want[i].instruction);
    EXPECT_TRUE(list.rows[i].instructionFound);
  }
  ASSERT_EQ(list.totals.size(), 2u);
  EXPECT_EQ(list.totals[0].account, "Current");
  EXPECT_EQ(list.totals[0].total, Units(250 - 60 + 250 - 40.5));
  EXPECT_EQ(list.totals[0].postings, 4);
  EXPECT_EQ(list.totals[1].total, Units(60));

  // Nothing is due again today, so this run posts nothing and the list still holds the five rows
  // of the run before.
  EXPECT_EQ(Run(today).postings, 0);
  EXPECT_EQ(LastDueRunPostings(data.dm).rows.size(), 5u);
}

// A last run 183 days back brings the warning and then kCatchUpQuestion. Answering No posts
// nothing and keeps the old last-run date for the next start; answering Yes catches up. A last run
// 182 days back, or one on 1 January 1900, runs without asking.
TEST_F(DueRunTest, LastRunGuard) {
  const TDateTime today = Day(2010, 6, 30);
  const QString warning =
      "Automatic Transactions not run for over 6 months - check system date is correct - Aborting "
      "AutoTransactions";
  const struct {
    const char* what;
    TDateTime lastRun;
    bool asked;
    Answer answer;
    bool runs;
  } cases[] = {{"183 days ago, left for the next start", today - 183, true, Answer::No, false},
               {"183 days ago, caught up now", today - 183, true, Answer::Yes, true},
               {"182 days ago", today - 182, false, Answer::No, true},
               {"never", *EncodeDate(1900, 1, 1), false, Answer::No, true}};
  data.Add("Current", 7);
  for (const auto& c : cases) {
    // Reset empties the three instruction tables and the prompter, so each case has exactly one
    // instruction and records only its own boxes. An answer is queued only where the question is
    // expected.
    AutoTest::Reset();
    if (c.asked) prompter.AddAnswers({c.answer});
    Add(AutoKind::Credit, Instruction(7, "Weekly", today, Units(10)));
    WriteLastAcRun(run, c.lastRun);
    const DueRunReport report = Run(today);
    EXPECT_EQ(report.postings, c.runs ? 1 : 0) << c.what;
    EXPECT_EQ(ReadLastAcRun(run), c.runs ? today : c.lastRun) << c.what;
    const std::vector<QString> shown =
        c.asked ? std::vector<QString>{warning, kCatchUpQuestion} : std::vector<QString>{};
    EXPECT_EQ(prompter.texts(), shown) << c.what;
  }
}

// Gas exists only in 2009/2010, and a run on 10 April 2010 posts into a year that lacks it. The
// debit goes through as [none], the Gas total stays at zero, the instruction keeps Gas, and a
// one-off reminder dated today asks for the update.
TEST_F(DueRunTest, CostCodeMissingInTheYearPostsWithoutOneAndLeavesAReminder) {
  const TDateTime today = Day(2010, 4, 10);
  data.Add("Current", 7, Units(100));
  data.CostCodes("2009/2010", {"Gas"});
  Add(AutoKind::Debit, Instruction(7, "Monthly", today, Units(40), "Gas", "Gas Board"));

  Run(today);

  EXPECT_EQ(prompter.shown(),
            (std::vector<Shown>{{BoxKind::Warning,
                                 "Please update costcode for Gas Board in Debit Auto Transactions as cost code "
                                 "does not exist in this Financial Year"}}));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].costCode, "[none]");
  EXPECT_EQ(data.Balance("Current"), Units(60));
  EXPECT_EQ(data.CostCode("Gas", "2009/2010")->yearActual, Units(0));
  EXPECT_EQ(Only(AutoKind::Debit).costCode, "Gas");
  const auto reminders = data::OwnReminders(data.dm);
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0].details, "Auto Transactions Debit: Update CostCode for Gas Board");
  EXPECT_EQ(reminders[0].period, "One off");
  EXPECT_EQ(reminders[0].nextTranDate, today);
  EXPECT_EQ(reminders[0].dayOfMonth, 1);
}

// Starting from today-7 gives two weekly occurrences, each written as an out leg on account 7
// followed by an in leg on account 8, moving 200 in all. The two legs of one occurrence share a
// transferID, while the two occurrences differ. Both legs carry the instruction's PostStamp as
// autoTranID, and a cleared cost code is written as [none].
TEST_F(DueRunTest, TransferPostsPayingLegFirstWithOneIdPerOccurrence) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7, Units(500));
  data.Add("Savings", 8, Units(0));
  AutoInstruction tran = Instruction(7, "Weekly", today - 7, Units(100));
  tran.toAcCode = 8;
  tran.details = "Current > Savings";
  tran.costCode.clear();
  Add(AutoKind::Transfer, tran);
  const TDateTime stamp = Only(AutoKind::Transfer).postStamp;

  Run(today);

  EXPECT_EQ(data.Balance("Current"), Units(300));
  EXPECT_EQ(data.Balance("Savings"), Units(200));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; i += 2) {
    EXPECT_EQ(rows[i].tranType, "Auto Tran Out");
    EXPECT_EQ(rows[i].acCode, 7);
    EXPECT_EQ(rows[i + 1].tranType, "Auto Tran In");
    EXPECT_EQ(rows[i + 1].acCode, 8);
    EXPECT_EQ(rows[i].transferID, rows[i + 1].transferID);
    for (int leg : {i, i + 1}) {
      EXPECT_TRUE(rows[leg].transfer);
      EXPECT_EQ(rows[leg].costCode, "[none]");
      EXPECT_EQ(rows[leg].autoTranID, stamp);
    }
  }
  EXPECT_NE(rows[0].transferID, rows[2].transferID);
}

// Account 99 does not exist, so the run stops with BalanceNotFound before any leg is written.
// Current keeps its 500 and the due date stays at today.
TEST_F(DueRunTest, MissingAccountStopsTheRunAndWritesNoHalfTransfer) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7, Units(500));
  AutoInstruction tran = Instruction(7, "Weekly", today, Units(100));
  tran.toAcCode = 99;
  Add(AutoKind::Transfer, tran);

  const DueRunReport report = Run(today);

  EXPECT_EQ(report.outcome, DueRunOutcome::BalanceNotFound);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Balance not found"});
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(data.Balance("Current"), Units(500));
  EXPECT_EQ(Only(AutoKind::Transfer).tranDate, today);
}

// Being forty-five weeks behind means 46 due dates up to today, but the credit phase stops after
// 40 postings with one warning. The stored date is then the 41st due date: today - 315 + 280 =
// today - 35.
TEST_F(DueRunTest, WatchdogEndsThePhaseAfterFortyPasses) {
  const TDateTime today = Day(2010, 6, 30);
  data.Add("Current", 7);
  Add(AutoKind::Credit, Instruction(7, "Weekly", today - 7 * 45, Units(1)));

  const DueRunReport report = Run(today);

  EXPECT_EQ(report.postings, 40);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Warning -AutoCredit was terminated by Watchdog40"});
  EXPECT_EQ(Only(AutoKind::Credit).tranDate, today - 7 * 5);
}

}  // namespace

}  // namespace automatic_auto_due_test
