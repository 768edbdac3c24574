// The transaction editing windows offscreen: widgets found by name, boxes
// answered by a scripted prompter, the small dialogs of the main window
// replaced, and what the window wrote.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "ledger/src/posting/posting_engine.h"
#include "ledger/ui/editing/transaction_edit_type.h"
#include "ledger/ui/entry/entry_widgets.h"
#include "ledger/ui/costcodes/cost_code_choice.h"
#include "ledger/ui/editing/transaction_edit_field.h"
#include "ledger/ui/editing/transaction_edit_date.h"
#include "ledger/ui/editing/transaction_edit.h"
#include "tests/ledger/entry/entry_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace editing_edit_windows_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

// Every button that changes or deletes the selected row; all of them are off while the chosen day
// has no rows.
constexpr const char* kChangeButtons[] = {"ChangeDateBut", "ChangeACBut",     "ChangeTypeBut",   "ChangeCheqNumBut",
                                          "ChangeDetsBut", "CostCodeBut",     "ChangeAmountbut", "DelBut"};
// Buttons that apply only to rows that are not transfer legs.
constexpr const char* kPlainOnly[] = {"CostCodeBut", "ChangeCheqNumBut", "ChangeDetsBut", "ChangeTypeBut", "ChangeACBut"};

// Every test starts with two home accounts: Current at 1000 and Savings at 500.
struct EditWindowTest : ::testing::Test, fixture::WindowSteps {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  void SetUp() override {
    fixture::TheApp();
    data.Add("Current", 1, Units(1000));
    data.Add("Savings", 2, Units(500));
  }
};

TEST_F(EditWindowTest, TransactionEditForm) {
  const TDateTime today = data::Today();
  // Yesterday gets a 200 transfer from Current to Savings, which is two legs, and a 40 cheque from
  // Current: three rows in all.
  PostingEngine engine(data.dm, nullptr);
  engine.PostTransfer({"Current", "Savings", Units(200), Units(200), "Move", today - 1});
  PostingRequest req;
  req.ac_name = "Current";
  req.amount = Units(40);
  req.details = "Garage";
  req.tran_type = "Cheque";
  req.tran_date = today - 1;
  engine.PostWithdrawal(req);

  // Watch entry 0 follows Current, so the balance shown after an edit can be checked.
  watch.entries[0].name = "Current";
  TTransactionEditForm w(data.dm, *data.dc, &watch);
  EXPECT_EQ(w.windowTitle(), "Transaction Edit/Delete");
  // The picker opens on today, which has no rows.
  EXPECT_EQ(Find<QDateEdit>(w, "DateTimePicker1")->date(), ToQDate(today));
  // Nothing today: grid and every change button off.
  EXPECT_FALSE(Find<QTableView>(w, "TranGrid")->isEnabled());
  for (const char* b : kChangeButtons) EXPECT_FALSE(Enabled(w, b)) << b;
  EXPECT_TRUE(Enabled(w, "CloseBut"));

  // Moving the picker to yesterday fills the grid with the three rows and turns on the buttons
  // that suit any row.
  Find<QDateEdit>(w, "DateTimePicker1")->setDate(ToQDate(today - 1));
  auto* grid = Find<QTableView>(w, "TranGrid");
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_TRUE(grid->isEnabled());
  for (const char* b : {"ChangeDateBut", "ChangeAmountbut", "DelBut"}) EXPECT_TRUE(Enabled(w, b)) << b;

  // A transfer leg turns off what does not apply to transfers.
  int plainRow = -1;
  // Each row is clicked in turn. A row whose column 2 reads Move is a transfer leg and turns the
  // plain-only buttons off, while amount change stays on for every row. The last plain row is kept
  // so it can be clicked after the loop.
  for (int r = 0; r < 3; ++r) {
    grid->setCurrentIndex(grid->model()->index(r, 0));
    emit grid->clicked(grid->currentIndex());
    const bool transfer = grid->model()->index(r, 2).data().toString() == "Move";
    if (!transfer) plainRow = r;
    for (const char* b : kPlainOnly) EXPECT_EQ(Enabled(w, b), !transfer) << b << " row " << r;
    EXPECT_TRUE(Enabled(w, "ChangeAmountbut"));
  }
  ASSERT_GE(plainRow, 0);
  grid->setCurrentIndex(grid->model()->index(plainRow, 0));
  emit grid->clicked(grid->currentIndex());

  QString label, shown;
  // The amount dialog is replaced: it records the prompt and the current amount, then answers 55.
  w.dialogs.amount = [&](const QString& l, const QString& text) {
    label = l;
    shown = text;
    return std::optional<QString>("55");
  };
  // Yes answers the Change Amount confirmation.
  prompter.AddAnswers({Answer::Yes});
  Find<QPushButton>(w, "ChangeAmountbut")->click();
  EXPECT_EQ(label, "Please enter new outgoing amount");
  EXPECT_EQ(shown, "40.00");
  // Current goes from 1000 - 200 - 40 = 760 to 1000 - 200 - 55 = 745, and the watch entry follows.
  EXPECT_EQ(data.Balance("Current"), Units(1000 - 200 - 55));
  EXPECT_EQ(watch.entries[0].balance, Units(1000 - 200 - 55));
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Change Amount for Garage ?", "Amount changed successfully"}));
  // Every cell is searched, because the row order after the edit is not fixed by the test.
  bool shows55 = false;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    for (int c = 0; c < grid->model()->columnCount(); ++c) shows55 |= grid->model()->index(r, c).data().toString() == "55.00";
  EXPECT_TRUE(shows55);

  // Deleting the last rows of the day turns everything off again.
  prompter.AddAnswers({Answer::Yes, Answer::Yes});
  // Two deletions remove all three rows: one removes the withdrawal, the other removes the
  // transfer with both its legs. Each takes one Yes, and the balances return to 1000 and 500.
  Find<QPushButton>(w, "DelBut")->click();
  Find<QPushButton>(w, "DelBut")->click();
  EXPECT_EQ(grid->model()->rowCount(), 0);
  for (const char* b : kChangeButtons) EXPECT_FALSE(Enabled(w, b)) << b;
  EXPECT_EQ(data.Balance("Current"), Units(1000));
  EXPECT_EQ(data.Balance("Savings"), Units(500));

  Find<QPushButton>(w, "CloseBut")->click();
  // Close leaves the dialog rejected.
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

// The small edit dialog shows one field at a time: ShowAmount shows the amount field, ShowText
// shows the details field, and Entered returns the text of the field that is shown.
TEST_F(EditWindowTest, TransactionEdit2Form) {
  TTransactionEdit2Form f;
  EXPECT_EQ(f.windowTitle(), "Edit Transaction");
  EXPECT_EQ(Find<QLabel>(f, "subjectlabel")->text(), "Please enter New Details");
  EXPECT_EQ(Find<QPushButton>(f, "BChange")->text(), "Change");
  EXPECT_EQ(Find<QPushButton>(f, "BCancel")->text(), "Cancel");
  f.ShowAmount("Please enter new transfer amount", "20.00");
  auto* amount = Find<QLineEdit>(f, "amountedit");
  EXPECT_FALSE(amount->isHidden());
  EXPECT_TRUE(Find<QLineEdit>(f, "detailsedit")->isHidden());
  EXPECT_EQ(Find<QLabel>(f, "subjectlabel")->text(), "Please enter new transfer amount");
  // A non-number marks the field red and gives one box; a valid entry clears the red and is shown
  // again with two decimals, so 12.5 becomes 12.50.
  amount->setText("abc");
  emit amount->editingFinished();
  EXPECT_TRUE(entry_ui::IsRed(amount));
  amount->setText("12.5");
  emit amount->editingFinished();
  EXPECT_FALSE(entry_ui::IsRed(amount));
  EXPECT_EQ(f.Entered(), "12.50");
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Invalid Amount entered"});
  // ShowText hides the amount field and gives the details field the maximum length passed, here 9.
  f.ShowText("Please enter New Cheque Num", "1001", 9);
  EXPECT_TRUE(amount->isHidden());
  EXPECT_EQ(Find<QLineEdit>(f, "detailsedit")->maxLength(), 9);
  EXPECT_EQ(f.Entered(), "1001");
}

TEST_F(EditWindowTest, TransactionEdit4Form) {
  // The dialog opens on the date it was given, and Picked follows the date edit.
  TTransactionEdit4Form f(Day(2025, 3, 31));
  EXPECT_EQ(f.windowTitle(), "Change Transaction Date");
  EXPECT_EQ(Find<QLabel>(f, "LabSelect")->text(), "Select New Date");
  EXPECT_EQ(Find<QPushButton>(f, "BChangeDate")->text(), "Change Date");
  EXPECT_EQ(f.Picked(), Day(2025, 3, 31));
  Find<QDateEdit>(f, "DTDate")->setDate(QDate(2025, 4, 1));
  EXPECT_EQ(f.Picked(), Day(2025, 4, 1));
}

TEST_F(EditWindowTest, EditChangeTypeForm) {
  // The second argument is the index preselected: 1 picks Direct Debit.
  TEditChangeTypeForm f({"Cheque", "Direct Debit", "Card Purchase"}, 1);
  EXPECT_EQ(f.windowTitle(), "Change Transaction Type");
  EXPECT_EQ(Find<QLabel>(f, "LabChangeTo")->text(), "Change Transaction Type to:");
  EXPECT_EQ(Find<QComboBox>(f, "TranType")->count(), 3);
  EXPECT_EQ(f.Chosen(), "Direct Debit");
}

TEST_F(EditWindowTest, FindCCForm) {
  // The list holds three items: [none], Food and Fuel. For money out the default Fuel is chosen.
  data.CostCodes("2024/2025", {"Food", "Fuel"});
  settingsDB::SetText(data.dm, "defaultcc", "Fuel");
  TFindCCForm f(data.dm, *data.dc, "Transactionedit", "31/03/2025", "Out");
  EXPECT_EQ(f.windowTitle(), "Select Cost Code");
  EXPECT_EQ(Find<QPushButton>(f, "BSelect")->text(), "Select Costcode");
  EXPECT_EQ(Find<QComboBox>(f, "CBCostCode")->count(), 3);
  EXPECT_EQ(f.Chosen(), "Fuel");
  // An unknown caller leaves the list empty and shows one box.
  TFindCCForm unknown(data.dm, *data.dc, "Caller", "31/03/2025", "Out");
  EXPECT_EQ(Find<QComboBox>(unknown, "CBCostCode")->count(), 0);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"FindCC - Caller Unknown"});
}

}  // namespace

}  // namespace editing_edit_windows_test
