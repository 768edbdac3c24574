// The deposit, withdrawal, transfer, memo and similar-transaction windows
// offscreen: widgets found by name, boxes answered by a scripted prompter,
// the windows opened along the way replaced, and what each window wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "ledger/ui/entry/deposit_withdraw_form.h"
#include "ledger/ui/entry/memo_layout.h"
#include "ledger/ui/entry/entry_widgets.h"
#include "ledger/ui/entry/similar_transactions.h"
#include "ledger/ui/entry/transfer_form.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace entry_entry_windows_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

using fixture::TheApp;

// Each test gets its own data set with a home account "Visa" (code 7, balance 100) and a foreign
// "Euro Card" (code 9, money type "Euro"). The prompter records every box the windows show. The
// watch is handed to the forms, which write balances into it.
struct EntryWindowTest : ::testing::Test, fixture::WindowSteps {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  void SetUp() override {
    // The forms are Qt widgets, so the application object must exist before any of them is built.
    TheApp();
    data.Add("Visa", 7, Units(100));
    data.AddForeign("Euro Card", 9, "Euro");
  }
};

TEST_F(EntryWindowTest, DepositForm) {
  // The defaults are stored before the window is built, so the form starts with "Visa" and "Paid
  // In" already chosen.
  settingsDB::SetText(data.dm, "defaultac", "Visa");
  settingsDB::SetText(data.dm, "defaultin", "Paid In");
  TDepositForm w(data.dm, *data.dc, &watch);
  QStringList reports;
  w.reportWindow = [&](const QString& t) { reports << t; };
  EXPECT_EQ(w.windowTitle(), "Deposit Funds");
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentText(), "Visa");
  EXPECT_EQ(Find<QComboBox>(w, "TranType")->currentText(), "Paid In");
  EXPECT_EQ(Find<QLineEdit>(w, "Amount")->text(), "0.00");
  EXPECT_EQ(Find<QLineEdit>(w, "TranDate")->text(), DateToShortText(data::Today()));
  EXPECT_EQ(Find<QLineEdit>(w, "payee")->maxLength(), 44);
  EXPECT_EQ(Find<QLineEdit>(w, "Amount")->maxLength(), 14);
  EXPECT_EQ(Find<QLineEdit>(w, "TranDate")->maxLength(), 12);
  EXPECT_EQ(Find<QLineEdit>(w, "payee")->toolTip(), "Enter details or short code");
  EXPECT_EQ(Caption(w, "LabPayee"), "Details");
  EXPECT_EQ(Caption(w, "LabCostCode"), "Refund to Costcode");
  // For the home account "Visa" the "bank" caption stays empty.
  EXPECT_EQ(Caption(w, "bank"), "");
  auto* costCode = Find<QComboBox>(w, "CostCode");
  EXPECT_EQ(costCode->currentText(), "[none]");
  EXPECT_TRUE(costCode->findText("Car") >= 0);

  // A foreign account shows the warning and its money type and disables the cost code. Going back
  // to "Visa" undoes both.
  Choose(w, "AccName", "Euro Card");
  EXPECT_FALSE(Find<QLabel>(w, "ForeignWarning")->isHidden());
  EXPECT_EQ(Caption(w, "MoneyType"), "Euro");
  EXPECT_FALSE(costCode->isEnabled());
  Choose(w, "AccName", "Visa");
  EXPECT_TRUE(costCode->isEnabled());
  EXPECT_TRUE(Find<QLabel>(w, "ForeignWarning")->isHidden());
  // "Car" is picked here so the posted row can be checked for it at the end.
  costCode->setCurrentIndex(costCode->findText("Car"));

  // A bad amount raises a warning box and turns the field red. The valid "12.50" that follows
  // clears the red.
  Type(w, "Amount", "1x");
  EXPECT_EQ(prompter.shown().back(), (Shown{BoxKind::Warning, "Invalid Amount entered"}));
  EXPECT_TRUE(entry_ui::IsRed(Find<QLineEdit>(w, "Amount")));
  Type(w, "Amount", "12.50");
  EXPECT_FALSE(entry_ui::IsRed(Find<QLineEdit>(w, "Amount")));
  // There is no 32 January, so the date is refused with a warning box.
  Type(w, "TranDate", "32/01/2026");
  EXPECT_EQ(prompter.shown().back(), (Shown{BoxKind::Warning, "Invalid Date entered"}));
  Type(w, "TranDate", DateToShortText(data::Today()));
  // "#Q" has no stored text, so the whole field is replaced by the not-set marker. It is then
  // retyped so the row keeps "Refund".
  Type(w, "payee", "#Q");
  EXPECT_EQ(Find<QLineEdit>(w, "payee")->text(), "-- short code not set --");
  Type(w, "payee", "Refund");

  // Only the boxes raised by OK are checked below, so the earlier ones are cleared first.
  prompter.clear();
  Find<QPushButton>(w, "OkButton1")->click();
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The report parts are joined by "|". The new balance is 100 + 12.50 = 112.50.
  EXPECT_EQ(reports, QStringList{" You have deposited 12.50| The Balance of Visa is now |  112.50"});
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].costCode, "Car");
  EXPECT_EQ(rows[0].details, "Refund");
}

TEST_F(EntryWindowTest, WithdrawFormAsksAboutSimilarTransactions) {
  // "simwarn" switches on the similar-transaction check that the later presses exercise.
  settingsDB::SetText(data.dm, "defaultcc", "House");
  settingsDB::SetBool(data.dm, "simwarn", true);
  TWithdrawForm w(data.dm, *data.dc, &watch);
  EXPECT_EQ(w.windowTitle(), "Withdraw");
  EXPECT_FALSE(Find<QPushButton>(w, "BFindCardNum")->isEnabled());
  EXPECT_EQ(Find<QPushButton>(w, "BFindCardNum")->text(), "Find by Card Number");
  EXPECT_EQ(Find<QLineEdit>(w, "EdChequeNum")->maxLength(), 9);
  EXPECT_EQ(Caption(w, "LabPayee"), "Payee");
  EXPECT_EQ(Caption(w, "LabProcessing"), "Processing - Please Wait");
  EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "House");
  // No "defaultac" is stored, so no account is chosen at the start.
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentIndex(), -1);  // no "defaultac"

  // OK with no account raises only this one box and posts nothing.
  Find<QPushButton>(w, "OkButton1")->click();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Please select an Account for this transaction"});

  // A foreign account forces "[none]"; a home account afterwards keeps it.
  Choose(w, "AccName", "Euro Card");
  EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "[none]");
  Choose(w, "AccName", "Visa");
  EXPECT_TRUE(Find<QComboBox>(w, "CostCode")->isEnabled());
  EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "[none]");
  Choose(w, "TranType", "Cheque");
  Type(w, "payee", "Garage");
  Type(w, "Amount", "20");
  Type(w, "EdChequeNum", "000123");
  // The similar-transactions window is replaced by a hook. It counts its calls and returns
  // proceed, and false stops the posting.
  int asked = 0;
  bool proceed = false;
  w.similarWindow = [&](const EnteredTransaction&, const std::vector<data::TransactionRow>&) {
    ++asked;
    return proceed;
  };
  QStringList reports;
  w.reportWindow = [&](const QString& t) { reports << t; };
  // This is the first posting, so there is no earlier row to match and the hook is not called. The
  // cheque number keeps its leading zeros, and the processing label is hidden again afterwards.
  Find<QPushButton>(w, "OkButton1")->click();  // nothing like it yet
  ASSERT_EQ(data.Rows().size(), 1u);
  EXPECT_EQ(data.Rows()[0].chequeNum, "000123");
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(Find<QLabel>(w, "LabProcessing")->isHidden());

  // The same entry again matches the first row. The hook answers false, so no second row is
  // written.
  Find<QPushButton>(w, "OkButton1")->click();  // the same again: asked, cancelled
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(data.Rows().size(), 1u);
  // With proceed true the repeat is posted. The balance goes 100 - 20 - 20 = 60, with one report
  // per posting.
  proceed = true;
  Find<QPushButton>(w, "OkButton1")->click();
  EXPECT_EQ(data.Rows().size(), 2u);
  EXPECT_EQ(data.Balance("Visa"), Units(60));
  EXPECT_EQ(reports.size(), 2);
}

TEST_F(EntryWindowTest, TransferForm) {
  settingsDB::SetText(data.dm, "defaultac", "Visa");
  data.Add("Savings", 8, Units(5));
  // The transfer form is built with no balance watch here.
  TTransferForm w(data.dm, *data.dc, nullptr);
  EXPECT_EQ(w.windowTitle(), "Transfer Between Accounts");
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentText(), "Visa");
  EXPECT_EQ(Find<QComboBox>(w, "toaccname")->currentIndex(), -1);
  EXPECT_EQ(Caption(w, "fromaccur"), "Home Currency");
  EXPECT_EQ(Find<QLineEdit>(w, "ConvertEdit")->maxLength(), 14);
  EXPECT_TRUE(Find<QLineEdit>(w, "ConvertEdit")->isHidden());
  EXPECT_TRUE(Find<QLabel>(w, "LabFastPay")->isHidden());
  EXPECT_EQ(Find<QLineEdit>(w, "Amount")->text(), "0.00");

  // A foreign target shows the conversion field and its warning and sets the type caption. The
  // payee is filled as "from > to".
  Choose(w, "toaccname", "Euro Card");
  EXPECT_FALSE(Find<QLineEdit>(w, "ConvertEdit")->isHidden());
  EXPECT_FALSE(Find<QLabel>(w, "ForeignWarningto")->isHidden());
  EXPECT_EQ(Caption(w, "Trantype"), "Convertion");
  EXPECT_EQ(Caption(w, "toaccur"), "Euro");
  EXPECT_EQ(Find<QLineEdit>(w, "payee")->text(), "Visa > Euro Card");
  // A home target hides the conversion field again and clears the type caption.
  Choose(w, "toaccname", "Savings");
  EXPECT_TRUE(Find<QLineEdit>(w, "ConvertEdit")->isHidden());
  EXPECT_EQ(Caption(w, "Trantype"), "");

  Type(w, "Amount", "40");
  Find<QPushButton>(w, "OkButton1")->click();
  // The box repeats the amount as typed. Visa goes 100 - 40 = 60 and Savings goes 5 + 40 = 45.
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"The amount of 40 has been transferred"});
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(data.Balance("Visa"), Units(60));
  EXPECT_EQ(data.Balance("Savings"), Units(45));
}

TEST_F(EntryWindowTest, MemoForm) {
  Tdialogmemoform w;
  EXPECT_EQ(w.windowTitle(), "Information");
  EXPECT_TRUE(Find<QLineEdit>(w, "textin")->isHidden());
  // The text arrives through the hidden textin field. FormActivate replaces each "|" with a
  // newline, a line of two spaces and another newline, as the expected memo shows.
  w.textin()->setText(" You have deposited 5| The Balance of Visa is now |  105.00");
  w.FormActivate();
  EXPECT_EQ(w.height(), 218);
  EXPECT_EQ(Find<QTextEdit>(w, "Memo1")->toPlainText(),
            " You have deposited 5\n  \n The Balance of Visa is now \n  \n  105.00");
  EXPECT_EQ(Find<QPushButton>(w, "BOk")->text(), "Ok");
  // Empty text raises a plain "No text found" box, and the window returns Rejected.
  EXPECT_EQ(Tdialogmemoform::ShowText(""), QDialog::Rejected);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Plain, "No text found"}}));
}

TEST_F(EntryWindowTest, SimilarTransactionsForm) {
  data::TransactionRow row;
  row.details = "Garage";
  row.acOut = Units(25);
  row.tranDate = fixture::Day(2026, 6, 1);
  const EnteredTransaction entering{"Visa", false, Units(25), "Garage again", "Car", fixture::Day(2026, 6, 10)};
  // The same row is passed twice, and the grid keeps both copies rather than merging them.
  TSimTranDispForm w(entering, {row, row});
  EXPECT_EQ(w.windowTitle(), "Similar Transations Warning");
  EXPECT_EQ(Find<QTableWidget>(w, "GridSimilar")->rowCount(), 2);
  auto* entered = Find<QTableWidget>(w, "GridEntering");
  // With the flag in the entered transaction false, column 2 of the entered grid is empty and
  // column 3 holds the amount as "25.00".
  EXPECT_EQ(entered->item(0, 1)->text(), "Garage again");
  EXPECT_EQ(entered->item(0, 2)->text(), "");
  EXPECT_EQ(entered->item(0, 3)->text(), "25.00");
  Find<QPushButton>(w, "BProceed")->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace

}  // namespace entry_entry_windows_test
