// The instruction windows offscreen: widgets found by name, boxes answered by
// the scripted prompter, and what each window wrote or showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "ledger/ui/automatic/auto_edit_form.h"
#include "ledger/ui/automatic/auto_overview.h"
#include "ledger/ui/automatic/auto_new_form.h"
#include "ledger/ui/automatic/auto_overview_tidy.h"
#include "ledger/ui/automatic/auto_find.h"
#include "ledger/ui/automatic/auto_due_processing.h"
#include "tests/ledger/automatic/auto_fixture.h"

namespace automatic_auto_windows_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

using fixture::TheApp;

// Every window test starts from two accounts: Current, code 7, holding 100.00, and Savings, code
// 8, holding nothing.
struct AutoWindowTest : fixture::AutoTest, fixture::WindowSteps {
  void SetUp() override {
    // Runs before any form is constructed in each test.
    TheApp();
    data.Add("Current", 7, Units(100));
    data.Add("Savings", 8);
  }
};

// Choosing Savings is what makes the saved credit's account code 8.
TEST_F(AutoWindowTest, NewCreditWindowCreatesTheInstruction) {
  TAutoCredNewForm form(data.dm, *data.dc);
  EXPECT_EQ(form.windowTitle(), "Create Automatic Credit");
  auto* period = Find<QComboBox>(form, "period");
  EXPECT_EQ(period->count(), 7);
  // The day-of-month field stays hidden until the Monthly period is chosen.
  EXPECT_FALSE(Find<QLineEdit>(form, "monthday")->isVisibleTo(&form));
  period->setCurrentText("Monthly");
  EXPECT_TRUE(Find<QLineEdit>(form, "monthday")->isVisibleTo(&form));
  Find<QComboBox>(form, "AccName")->setCurrentText("Savings");
  Find<QLineEdit>(form, "payee")->setText("Employer");
  Find<QLineEdit>(form, "monthday")->setText("1");
  Find<QLineEdit>(form, "Amount")->setText("99.99");
  // Ticking Continuous turns off the stop date field.
  Find<QCheckBox>(form, "Continuous")->click();
  EXPECT_FALSE(Find<QLineEdit>(form, "Stopdate")->isEnabled());
  EXPECT_EQ(Find<QComboBox>(form, "CBCostCode")->currentText(), "[none]");
  // The scripted prompter records the message box text rather than waiting for a click.
  Click(form, "OkButton1");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Auto Credit Set up successfully"});
  const AutoInstruction r = Only(AutoKind::Credit);
  EXPECT_EQ(r.acCode, 8);
  EXPECT_EQ(r.amount, Units(99.99));
  EXPECT_EQ(r.dayOfMonth, 1);
  EXPECT_TRUE(r.continuous);
}

// Gym is added first and is the record shown on opening, so Previous starts disabled and Next
// moves on to Broadband.
TEST_F(AutoWindowTest, EditWindowSavesAndCancelledFinderStaysPut) {
  const TDateTime today = data::Today();
  Add(AutoKind::Debit, Instruction(7, "Weekly", today, Units(10), "[none]", "Gym"));
  Add(AutoKind::Debit, Instruction(8, "Weekly", today, Units(20), "[none]", "Broadband"));
  TAutoDebtEditForm form(data.dm, *data.dc);
  EXPECT_FALSE(Find<QPushButton>(form, "previous")->isEnabled());
  Click(form, "Next");
  EXPECT_EQ(Find<QLabel>(form, "Details")->text(), "Broadband");

  QString mode;
  // The runFinder hook stands in for showing the finder; this one records the finder's mode and
  // then cancels it.
  form.runFinder = [&](TFindAutoForm& f) {
    mode = f.Mode();
    f.Button2Click();
  };
  Click(form, "Find");
  EXPECT_EQ(mode, "debt");
  // A cancelled finder leaves the form on the record it was already showing.
  EXPECT_EQ(Find<QLabel>(form, "Details")->text(), "Broadband");

  // Going back to Gym first means that seeing Broadband afterwards proves the finder's choice
  // moved the form.
  form.runFinder = [](TFindAutoForm& f) { f.Button1Click(); };  // the first entry, sorted: "Broadband"
  Click(form, "previous");
  Click(form, "Find");
  EXPECT_EQ(Find<QLabel>(form, "Details")->text(), "Broadband");

  // While editing, the button reads Save and Find is disabled until the edit ends.
  Click(form, "edit_save");
  EXPECT_EQ(Find<QPushButton>(form, "edit_save")->text(), "Save");
  EXPECT_FALSE(Find<QPushButton>(form, "Find")->isEnabled());
  Find<QLineEdit>(form, "Amount")->setText("25.00");
  Click(form, "StopButton");
  EXPECT_EQ(Find<QLabel>(form, "State")->text(), "Stopped");
  Click(form, "edit_save");
  EXPECT_EQ(Find<QPushButton>(form, "cancel_close")->text(), "Close");
  // rows[1] is Broadband, the second instruction added; Stop is stored as expired "Y".
  const auto rows = Instructions(data.dm, AutoKind::Debit);
  EXPECT_EQ(rows[1].amount, Units(25));
  EXPECT_EQ(rows[1].expired, "Y");
}

TEST_F(AutoWindowTest, FinderAnswersItsMode) {
  TFindAutoForm finder;
  finder.SetMode("tran");
  // The chosen entry is "A", not "b", which was given first, so the list is ordered before one is
  // picked.
  finder.SetDetails({"b", "A"});
  EXPECT_EQ(finder.ChosenDetails(), "A");
  Click(finder, "Button2");
  // Button2 sets the mode to "canc" and Button1 sets it to "found".
  EXPECT_EQ(finder.Mode(), "canc");
  Click(finder, "Button1");
  EXPECT_EQ(finder.Mode(), "found");
}

TEST_F(AutoWindowTest, OverviewShowsTheChosenAccountsInstructions) {
  const TDateTime today = data::Today();
  AutoInstruction tran = Instruction(8, "Weekly", today, Units(10));
  tran.toAcCode = 7;
  // The transfer is made from Savings, yet it shows under Current because its toAcCode is 7.
  Add(AutoKind::Transfer, tran);
  Add(AutoKind::Credit, Instruction(7, "Weekly", today, Units(10)));
  AutoInstruction stopped = Instruction(7, "Weekly", today, Units(10));
  stopped.expired = "Y";
  Add(AutoKind::Credit, stopped);
  TAutoFindByAcForm form(data.dm, *data.dc);
  Find<QComboBox>(form, "AccName")->setCurrentText("Current");
  const auto rows = [&](const char* grid) { return Find<QTableView>(form, grid)->model()->rowCount(); };
  // The stopped credit stays out of the grid until Show Expired is ticked, which takes the count
  // from 1 to 2.
  EXPECT_EQ(rows("DBGridCred"), 1);
  EXPECT_EQ(rows("DBGridDebt"), 0);
  EXPECT_EQ(rows("DBGridTran"), 1);
  Find<QCheckBox>(form, "CBShowExpired")->click();
  EXPECT_EQ(rows("DBGridCred"), 2);
}

TEST_F(AutoWindowTest, TidyWindowReportsAndCloses) {
  TAutoTranTidyForm form(data.dm);
  // Even with nothing to delete, the window reports and closes accepted.
  Click(form, "BDelete");
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Old Auto Transaction Instructions Deleted"});
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(AutoWindowTest, UpdateWindowPostsAndClosesItself) {
  const TDateTime today = data::Today();
  Add(AutoKind::Credit, Instruction(7, "Weekly", today, Units(5)));
  // The window posts and accepts by itself, so exec() returns without any click.
  TUpdateAccountsForm form(data.dm, run, today);
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_TRUE(form.Ran());
  EXPECT_EQ(form.Report().postings, 1);
  EXPECT_EQ(Find<QProgressBar>(form, "ProgressBar1")->value(), 3);
  // 100.00 opening balance plus the one 5.00 credit posted gives 105.00.
  EXPECT_EQ(data.Balance("Current"), Units(105));
}

}  // namespace

}  // namespace automatic_auto_windows_test
