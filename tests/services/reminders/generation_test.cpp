// Generation of the account and own reminders: the days ahead, the step over
// month and year ends and short months, clearing, and the row kept for an
// account whose reminder is set again.
#include <gtest/gtest.h>

#include "data/src/account_table.h"
#include "data/src/own_reminder_table.h"
#include "data/src/settings_db.h"
#include "services/src/reminders/own_reminders.h"
#include "tests/services/reminders/reminders_fixture.h"

namespace reminders_generation_test {

using namespace lark;
using fixture::Day;
using fixture::DisplayRow;
using fixture::Short;

namespace {

struct GenerationTest : ::testing::Test, fixture::RemindersData {};

QString AccountText(const QString& type, TDateTime due, const QString& account) {
  return (type == "Pay" ? "Payment Due: " : "Statement Due: ") + Short(due) + " for " + account;
}

TEST(NextMonthDay, ThisMonthUnlessTheDayHasPassed) {
  struct Case {
    int day;
    TDateTime today, next;
  };
  const Case cases[] = {
      {15, Day(2025, 3, 15), Day(2025, 3, 15)},  // today itself
      {14, Day(2025, 3, 15), Day(2025, 4, 14)},
      {5, Day(2025, 12, 10), Day(2026, 1, 5)},
      {31, Day(2025, 4, 10), Day(2025, 4, 30)},  // past the month's end
      {30, Day(2024, 1, 31), Day(2024, 2, 29)},
  };
  for (const Case& c : cases) EXPECT_EQ(services::NextMonthDay(c.day, c.today + 0.75), c.next) << c.day;
}

// Each account reminder kind over a month end, a year end and short
// Februaries: the message carries the due date, the next date keeps the day.
TEST(GenerationTable, AccountRemindersStepOverMonthAndYearEnds) {
  struct Case {
    const char* type;
    int day;
    TDateTime today, due, next;
  };
  const Case cases[] = {
      {"State", 2, Day(2025, 3, 28), Day(2025, 4, 2), Day(2025, 5, 2)},
      {"Pay", 2, Day(2025, 3, 28), Day(2025, 4, 2), Day(2025, 5, 2)},
      {"State", 3, Day(2025, 12, 28), Day(2026, 1, 3), Day(2026, 2, 3)},
      {"Pay", 3, Day(2025, 12, 28), Day(2026, 1, 3), Day(2026, 2, 3)},
      {"State", 29, Day(2024, 1, 30), Day(2024, 1, 29), Day(2024, 2, 29)},  // leap February
      {"Pay", 31, Day(2025, 1, 30), Day(2025, 1, 31), Day(2025, 2, 28)},
      {"State", 31, Day(2025, 2, 25), Day(2025, 2, 28), Day(2025, 3, 31)},  // back to the day itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(c.type).arg(c.day).arg(Short(c.due)).toStdString());
    fixture::RemindersData d;
    d.today = c.today;
    d.AddAccountReminder(c.type, "Visa", c.day, c.due);
    d.reminders.GenerateReminders();
    EXPECT_EQ(d.Display(), (std::vector<DisplayRow>{{AccountText(c.type, c.due, "Visa"), c.due}}));
    EXPECT_EQ(d.AccountNext("Visa", c.type), c.next);
  }
}

TEST(GenerationTable, DaysAheadFromTheSettingsOrSeven) {
  struct Case {
    const char* key;  // nullptr: no settings stored
    int ahead;
    const char* kind;  // "State", "Pay" or "Own"
    int inDays;
    bool shown;
  };
  const Case cases[] = {
      {nullptr, 7, "State", 7, true},  {nullptr, 7, "State", 8, false}, {nullptr, 7, "Pay", 7, true},
      {nullptr, 7, "Pay", 8, false},   {nullptr, 7, "Own", 7, true},    {nullptr, 7, "Own", 8, false},
      {"RemStateAhead", 0, "State", 0, true}, {"RemStateAhead", 0, "State", 1, false},
      {"RemStateAhead", 0, "Pay", 7, true},  // the other kinds keep their own
      {"RemDueAhead", 3, "Pay", 3, true},     {"RemDueAhead", 3, "Pay", 4, false},
      {"RemDaysAhead", 20, "Own", 20, true},  {"RemDaysAhead", 20, "Own", 21, false},
      {"RemDaysAhead", 20, "State", 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1=%2 %3 in %4").arg(c.key).arg(c.ahead).arg(c.kind).arg(c.inDays).toStdString());
    fixture::RemindersData d;
    if (c.key) settingsDB::SetInt(d.dm, c.key, c.ahead);
    const TDateTime due = d.today + c.inDays;
    if (QString(c.kind) == "Own")
      services::AppendOwnReminder(d.dm, {services::kPeriodMonthly, due, DecodeDate(due).day, "Dentist"});
    else
      d.AddAccountReminder(c.kind, "Visa", DecodeDate(due).day, due);
    d.reminders.GenerateReminders();
    EXPECT_EQ(d.Display().size(), c.shown ? 1u : 0u);
  }
}

TEST(GenerationTable, OwnRemindersStepByTheirPeriod) {
  struct Case {
    const char* period;
    int day;
    TDateTime due;
    TDateTime next;  // 0: the row is gone
  };
  const Case cases[] = {
      {"Monthly", 30, Day(2025, 12, 30), Day(2026, 1, 30)},
      {"Monthly", 30, Day(2026, 1, 30), Day(2026, 2, 28)},
      {"Monthly", 30, Day(2024, 2, 29), Day(2024, 3, 30)},  // the day comes back after February
      {"Quarterly", 1, Day(2023, 11, 30), Day(2024, 2, 29)},
      {"Quarterly", 1, Day(2025, 12, 15), Day(2026, 3, 15)},
      {"Annual", 1, Day(2024, 2, 29), Day(2025, 2, 28)},
      {"Annual", 1, Day(2025, 12, 31), Day(2026, 12, 31)},
      {"One off", 1, Day(2025, 12, 31), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.period, Short(c.due)).toStdString());
    fixture::RemindersData d;
    d.today = c.due - 2;
    services::AppendOwnReminder(d.dm, {c.period, c.due, c.day, "Car tax"});
    d.reminders.GenerateReminders();
    EXPECT_EQ(d.Display(), (std::vector<DisplayRow>{{"Own Reminder: " + Short(c.due) + " : Car tax", c.due}}));
    const std::vector<data::OwnReminderRow> left = data::OwnReminders(d.dm);
    if (c.next == 0) {
      EXPECT_TRUE(left.empty());
    } else {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].nextTranDate, c.next);
    }
  }
}

// Several periods behind: one message per run; a deleted one-off does not
// make the walk skip the row after it.
TEST_F(GenerationTest, OneStepPerRunAndEveryOwnRowConsidered) {
  services::AppendOwnReminder(dm, {"One off", today - 1, 1, "A first"});
  services::AppendOwnReminder(dm, {"One off", today, 1, "B second"});
  services::AppendOwnReminder(dm, {"Monthly", Day(2025, 1, 10), 10, "C behind"});
  reminders.GenerateReminders();
  reminders.GenerateReminders();
  EXPECT_EQ(DisplayTexts(), (std::vector<QString>{"Own Reminder: " + Short(Day(2025, 1, 10)) + " : C behind",
                                                  "Own Reminder: " + Short(Day(2025, 2, 10)) + " : C behind",
                                                  "Own Reminder: " + Short(today - 1) + " : A first",
                                                  "Own Reminder: " + Short(today) + " : B second"}));
}

TEST_F(GenerationTest, BalanceAddedWhenAskedAndTheAccountExists) {
  data::AccountRow a;
  a.code = 2;
  a.name = "Visa";
  a.status = data::kStatusActive;
  a.balance = Money::FromRaw(-1234500);
  data::AppendAccount(dm, a);
  settingsDB::SetBool(dm, "RemShowBal", true);
  AddAccountReminder("Pay", "visa", 16, today + 1);
  AddAccountReminder("State", "Gone", 17, today + 2);
  reminders.GenerateReminders();
  EXPECT_EQ(DisplayTexts(),
            (std::vector<QString>{AccountText("Pay", today + 1, "visa") + " - Balance is " +
                                      MoneyToLocaleText(a.balance) + " as of " + Short(today),
                                  AccountText("State", today + 2, "Gone")}));
}

// A long text is compared as it was stored: the second run finds it.
TEST_F(GenerationTest, AccountMessageNotRepeatedForTheSameText) {
  const QString account = "Household current account";  // the widest name
  AddAccountReminder("State", account, 16, today + 1);
  settingsDB::SetBool(dm, "RemShowBal", true);
  data::AccountRow a;
  a.code = 2;
  a.name = account;
  a.status = data::kStatusActive;
  a.balance = Money::FromUnits(1234567);
  data::AppendAccount(dm, a);
  reminders.GenerateReminders();
  // The account's reminder set to the same date again, as the edit window does.
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 16, account);
  EXPECT_EQ(AccountNext(account, "State"), today + 1 + 31);  // the later date stays
  data::AccountReminderRow back = *data::FindAccountReminder(dm, account, "State");
  back.nextDate = today + 1;
  data::PutAccountReminder(dm, back);
  reminders.GenerateReminders();
  ASSERT_EQ(Display().size(), 1u);
  EXPECT_EQ(Display()[0].text.size(), services::kMessageWidth);
}

TEST_F(GenerationTest, ClearedReminderStaysClearedForItsDate) {
  AddAccountReminder("State", "Visa", 16, today + 1);
  services::AppendOwnReminder(dm, {"Monthly", today + 2, 17, "Rent"});
  reminders.GenerateReminders();
  reminders.FillReminderDisplay();
  const QString statement = AccountText("State", today + 1, "Visa");
  const QString own = "Own Reminder: " + Short(today + 2) + " : Rent";
  EXPECT_EQ(Cache(), (std::vector<DisplayRow>{{statement, today + 1}, {own, today + 2}}));

  MarkInCache(statement, "y");
  MarkInCache(own, "N");
  EXPECT_EQ(reminders.ProcessClearedReminders(), 1);
  EXPECT_EQ(Display(), (std::vector<DisplayRow>{{own, today + 2}}));
  EXPECT_EQ(reminders.ProcessClearedReminders(), 0);  // nothing marked: the window says so
  EXPECT_EQ(Cache(), Display());

  // Run again, and with the account's reminder set again on the same day.
  reminders.GenerateReminders();
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 16, "Visa");
  reminders.GenerateReminders();
  EXPECT_EQ(Display(), (std::vector<DisplayRow>{{own, today + 2}}));
  // A different day is a different reminder.
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 18, "Visa");
  reminders.GenerateReminders();
  EXPECT_EQ(DisplayTexts(), (std::vector<QString>{own, AccountText("State", today + 3, "Visa")}));

  MarkInCache(own, "Y");
  reminders.ProcessClearedReminders();
  EXPECT_EQ(Cache(), (std::vector<DisplayRow>{{AccountText("State", today + 3, "Visa"), today + 3}}));
}

TEST_F(GenerationTest, AccountRowsAddedReplacedAndRemoved) {
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 20, "Visa");
  reminders.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 3, "Visa");
  reminders.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 4, "Loan");
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 10, "VISA");
  EXPECT_EQ(AccountNext("VISA", "State"), Day(2025, 4, 10));
  EXPECT_EQ(AccountNext("Visa", "Pay"), Day(2025, 4, 3));
  reminders.RemoveSystemReminder(true, "pay", "loan");
  EXPECT_EQ(AccountNext("Loan", "Pay"), 0);
  reminders.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 4, "Loan");
  reminders.RemoveAccountReminders("Visa");  // exact name: "VISA" stays
  EXPECT_EQ(AccountNext("Visa", "Pay"), 0);
  EXPECT_EQ(AccountNext("VISA", "State"), Day(2025, 4, 10));
  EXPECT_EQ(AccountNext("Loan", "Pay"), Day(2025, 4, 4));
  // The account's two rows follow each other at the end of the table.
  reminders.AddSystemReminder("Monthly", true, "State", "Statement Due", 20, "Loan");
  reminders.RemoveAccountReminders("Loan");
  EXPECT_EQ(AccountNext("Loan", "Pay"), 0);
  EXPECT_EQ(AccountNext("Loan", "State"), 0);
  EXPECT_EQ(AccountNext("VISA", "State"), Day(2025, 4, 10));
}

}  // namespace

}  // namespace reminders_generation_test
