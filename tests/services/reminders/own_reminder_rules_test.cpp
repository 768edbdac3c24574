// The rules of the own-reminder windows: the first due date, adding with its
// check, and the editor's walk, save and delete.
#include <gtest/gtest.h>

#include "services/src/reminders/own_reminder_forms.h"
#include "tests/services/reminders/reminders_fixture.h"

namespace reminders_own_reminder_rules_test {

using namespace lark;
using namespace lark::services;
using fixture::Day;

namespace {

// Monthly takes only the day, like NextMonthDay; Annual and Quarterly step the chosen date by a
// year or three months until it is not before today, so 28 February 2021 becomes 28 February 2026,
// since 28 February 2025 is before 10 March, and 30 November 2024 becomes 30 May 2025; One off
// keeps the chosen date even when past.
TEST(FirstDueDate, ByPeriod) {
  struct Case {
    const char* period;
    TDateTime chosen;
    int day;
    TDateTime today, first;
  };
  const Case cases[] = {
      {"Monthly", 0, 5, Day(2025, 3, 10), Day(2025, 4, 5)},
      {"Monthly", 0, 10, Day(2025, 3, 10), Day(2025, 3, 10)},
      {"Monthly", 0, 5, Day(2025, 12, 10), Day(2026, 1, 5)},
      {"Monthly", 0, 31, Day(2025, 4, 10), Day(2025, 4, 30)},
      {"Annual", Day(2025, 3, 9), 1, Day(2025, 3, 10), Day(2026, 3, 9)},
      {"Annual", Day(2021, 2, 28), 1, Day(2025, 3, 10), Day(2026, 2, 28)},  // not a past year's date
      {"Annual", Day(2024, 2, 29), 1, Day(2024, 2, 1), Day(2024, 2, 29)},
      {"Quarterly", Day(2024, 11, 30), 1, Day(2025, 3, 10), Day(2025, 5, 30)},
      {"Quarterly", Day(2025, 3, 10), 1, Day(2025, 3, 10), Day(2025, 3, 10)},
      {"One off", Day(2025, 1, 1), 1, Day(2025, 3, 10), Day(2025, 1, 1)},
  };
  // Today is given at noon; the expected dates have no time, so a first date equal to today's date
  // still counts as not past.
  for (const Case& c : cases)
    EXPECT_EQ(FirstDueDate(c.period, c.chosen, c.day, c.today + 0.5), c.first)
        << c.period << " " << fixture::Short(c.first).toStdString();
}

// Each read goes through a new editor, so it shows what is stored, not an editor's copy.
struct OwnRulesTest : ::testing::Test, fixture::RemindersData {
  std::vector<OwnReminder> Stored() {
    OwnReminderEditor e(dm, reminders);
    return e.All();
  }
};

TEST_F(OwnRulesTest, AddChecksTheTextThenStoresAndGenerates) {
  // Text of spaces counts as none: the warning comes back and nothing is stored.
  EXPECT_EQ(AddOwnReminderFrom(dm, reminders, {"Annual", today, 1, "   "}).notice,
            Warning("Please enter a reminder message"));
  EXPECT_TRUE(Stored().empty());

  // The chosen date is not used for Monthly; the 85-character text is stored cut to its first 80.
  const OwnSaveResult r = AddOwnReminderFrom(dm, reminders, {"Monthly", Day(2020, 1, 1), 16, QString(85, 'x')});
  EXPECT_TRUE(r.saved);
  EXPECT_FALSE(r.notice);
  // Due tomorrow: already generated, and so moved on a month.
  EXPECT_EQ(Stored(), (std::vector<OwnReminder>{{"Monthly", Day(2025, 4, 16), 16, QString(80, 'x')}}));
  // The one message generated on adding is in the display cache.
  EXPECT_EQ(Cache().size(), 1u);
}

TEST_F(OwnRulesTest, EditorWalksSavesAndDeletes) {
  AppendOwnReminder(dm, {"Quarterly", Day(2025, 6, 1), 1, "Boiler"});
  AppendOwnReminder(dm, {"Monthly", Day(2025, 4, 16), 16, "Rent"});
  AppendOwnReminder(dm, {"Annual", Day(2025, 9, 1), 1, "Car tax"});
  OwnReminderEditor e(dm, reminders);
  ASSERT_EQ(e.Count(), 3);
  EXPECT_EQ(e.Current().details, "Car tax");  // period, then text
  // Previous at the first row stays there.
  e.Previous();
  EXPECT_EQ(e.Position(), 0);
  e.Next();
  EXPECT_EQ(e.Current().details, "Rent");

  // The same day: the date already moved on to April stays.
  EXPECT_TRUE(e.Save({"", 0, 16, "Rent due"}).saved);
  EXPECT_EQ(e.Current(), (OwnReminder{"Monthly", Day(2025, 4, 16), 16, "Rent due"}));
  // An empty period and a zero date keep the row's own; empty text is refused whatever else is
  // given.
  EXPECT_EQ(e.Save({"", 0, 20, ""}).notice, Warning("Please enter a reminder message"));
  EXPECT_TRUE(e.Save({"", 0, 20, "Rent due"}).saved);
  // A new day takes a new date from today: the 20th is after 15 March, so 20 March.
  EXPECT_EQ(e.Current().nextDate, Day(2025, 3, 20));

  // Positions count from 0 in the editor's order, so 2 is the Quarterly row.
  e.Select(2);
  EXPECT_EQ(e.Current().details, "Boiler");
  EXPECT_TRUE(e.Save({"", Day(2024, 12, 1), 9, "Boiler service"}).saved);
  // For this Quarterly row the given date and day are not taken; only the text changes.
  EXPECT_EQ(e.Current(), (OwnReminder{"Quarterly", Day(2025, 6, 1), 1, "Boiler service"}));

  // Delete returns true when it removes a row and moves Current to a remaining one; with none left
  // it returns false.
  EXPECT_TRUE(e.Delete());
  EXPECT_EQ(e.Current().details, "Rent due");
  EXPECT_TRUE(e.Delete());
  EXPECT_FALSE(e.Delete());
  EXPECT_TRUE(e.Empty());
  e.Finish();
  // After Finish nothing is on display and no own reminders are stored.
  EXPECT_TRUE(Display().empty());
  EXPECT_FALSE(HasOwnReminders(dm));
}

}  // namespace

}  // namespace reminders_own_reminder_rules_test
