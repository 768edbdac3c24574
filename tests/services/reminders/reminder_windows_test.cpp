// The reminder windows offscreen: controls by name, one path through each,
// the boxes read from the scripted prompter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/settings_db.h"
#include "services/src/reminders/own_reminder_forms.h"
#include "services/ui/reminders/own_reminder_forms_add.h"
#include "services/ui/reminders/own_reminder_forms_edit.h"
#include "services/ui/reminders/reminder_settings.h"
#include "tests/services/reminders/reminders_fixture.h"

namespace reminders_reminder_windows_test {

using namespace lark;
using fixture::Day;
using Shown = ScriptedPrompter::Shown;

namespace {

using fixture::TheApp;

// Reminder data, the window helpers and a scripted prompter; TheApp() runs first in each test so
// the application exists before any window is built.
struct ReminderWindowTest : ::testing::Test, fixture::RemindersData, fixture::WindowSteps {
  // Records each box the windows show and gives the answers queued by AddAnswers, in order.
  ScriptedPrompter prompter;
  void SetUp() override { TheApp(); }
};

// The add window opens on Annual with today's date, 15 March 2025 from the fixture, the day
// spinner hidden, and text limited to 80 characters.
TEST_F(ReminderWindowTest, AddOwnReminder) {
  TOwnRemindersAddForm w(dm, reminders);
  EXPECT_EQ(w.windowTitle(), "Add own Reminders");
  auto* type = Find<QComboBox>(w, "CBType");
  EXPECT_EQ(type->currentText(), "Annual");
  EXPECT_EQ(Find<QDateEdit>(w, "DTDate")->date(), QDate(2025, 3, 15));
  EXPECT_EQ(Find<QLabel>(w, "LabNote")->text(), "and annually on this date thereafter");
  EXPECT_TRUE(Find<QSpinBox>(w, "EDday")->isHidden());
  EXPECT_EQ(Find<QLineEdit>(w, "EdRemindertxt")->maxLength(), 80);
  Click(w, "BSave");
  // Saving with no text gives one warning box and stores nothing.
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Warning, "Please enter a reminder message"}}));

  // Monthly hides the date and shows the day spinner in its place.
  type->setCurrentText("Monthly");
  EXPECT_TRUE(Find<QDateEdit>(w, "DTDate")->isHidden());
  EXPECT_FALSE(Find<QSpinBox>(w, "EDday")->isHidden());
  Find<QSpinBox>(w, "EDday")->setValue(5);
  Find<QLineEdit>(w, "EdRemindertxt")->setText("Window cleaner");
  Click(w, "BSave");
  // Day 5 is before the 15th, so the stored date is 5 April, and the window closes as accepted.
  EXPECT_EQ(w.result(), QDialog::Accepted);
  services::OwnReminderEditor e(dm, reminders);
  EXPECT_EQ(e.All(), (std::vector<services::OwnReminder>{{"Monthly", Day(2025, 4, 5), 5, "Window cleaner"}}));
}

TEST_F(ReminderWindowTest, EditAndDeleteOwnReminders) {
  services::AppendOwnReminder(dm, {"Annual", Day(2025, 9, 1), 1, "Car tax"});
  services::AppendOwnReminder(dm, {"One off", Day(2025, 3, 16), 1, "Parcel"});
  // The edit window opens on the first stored row in its order, Annual before One off.
  TOwnRemindersEditForm w(dm, reminders);
  EXPECT_EQ(w.windowTitle(), "Edit / Delete own reminders");
  EXPECT_EQ(Find<QLineEdit>(w, "EdPeriod")->text(), "Annual");
  EXPECT_TRUE(Find<QLabel>(w, "LEditMode")->isHidden());
  // Previous is disabled on the first row.
  EXPECT_FALSE(Find<QPushButton>(w, "BPrevious")->isEnabled());
  // Search fills the grid with one row per reminder, its text in column 1; selecting a row and
  // pressing Select loads it into the fields.
  Click(w, "BSearch");
  auto* grid = Find<QTableWidget>(w, "GridReminders");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(1, 1)->text(), "Parcel");
  grid->selectRow(1);
  Click(w, "BSelect");
  EXPECT_EQ(Find<QLineEdit>(w, "EdRemindertxt")->text(), "Parcel");

  Click(w, "BEdit");
  EXPECT_TRUE(w.EditMode());
  // While editing, Search is disabled.
  EXPECT_FALSE(Find<QPushButton>(w, "BSearch")->isEnabled());
  Find<QLineEdit>(w, "EdRemindertxt")->setText("Parcel due");
  Click(w, "BSave");
  // Save stores the text and leaves edit mode.
  EXPECT_FALSE(w.EditMode());
  EXPECT_EQ(Find<QLineEdit>(w, "EdRemindertxt")->text(), "Parcel due");

  // Answers are taken in order: No to the first delete, then Yes to each of the next two.
  prompter.AddAnswers({Answer::No, Answer::Yes, Answer::Yes});
  Click(w, "BEdit");
  Click(w, "BDelete");  // No
  Click(w, "BDelete");
  // After Parcel is deleted the window moves on to Car tax.
  EXPECT_EQ(Find<QLineEdit>(w, "EdRemindertxt")->text(), "Car tax");
  Click(w, "BEdit");
  Click(w, "BDelete");
  // Each delete asks first, and each one carried out says so; removing the last row adds a final
  // box before the window closes as accepted.
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Delete - Are you sure", "Delete - Are you sure",
                                                    "Reminder Deleted", "Delete - Are you sure", "Reminder Deleted",
                                                    "No more reminders to display"}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(services::HasOwnReminders(dm));
}

TEST_F(ReminderWindowTest, SettingsShownSavedAndGenerated) {
  // A stored value of 30 is beyond what the statement spinner allows; the window shows 21 in its
  // place.
  settingsDB::SetInt(dm, "RemStateAhead", 30);  // beyond the window's range
  AddAccountReminder("State", "Visa", 25, Day(2025, 3, 25));
  TReminderSettingsForm w(dm, reminders);
  EXPECT_EQ(w.windowTitle(), "Reminder Settings");
  EXPECT_FALSE(Find<QCheckBox>(w, "CBShowBalance")->isChecked());
  // With nothing stored, own days show 7, and that spinner stops at 28.
  EXPECT_EQ(Find<QSpinBox>(w, "SEOwnDays")->value(), 7);
  EXPECT_EQ(Find<QSpinBox>(w, "SEOwnDays")->maximum(), 28);
  EXPECT_EQ(Find<QSpinBox>(w, "SEStatementDays")->value(), 21);
  Find<QSpinBox>(w, "SEStatementDays")->setValue(10);
  Find<QSpinBox>(w, "SEPaymentDays")->setValue(0);
  // Saving stores the settings and generates: Visa's statement is due 25 March, 10 days after 15
  // March, so it falls inside the new ten days ahead.
  Click(w, "BSave");
  EXPECT_EQ(services::LoadReminderSettings(dm), (services::ReminderSettings{false, 7, 10, 0}));
  EXPECT_EQ(Cache().size(), 1u);  // due in 10 days
}

}  // namespace

}  // namespace reminders_reminder_windows_test
