// The foreign entry, foreign posting and currency windows offscreen: widgets
// found by name, boxes answered by a scripted prompter, the report window
// replaced, and what each window wrote.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/qt/locale_format.h"
#include "data/src/currency_table.h"
#include "data/src/foreign_transaction_table.h"
#include "data/src/settings_db.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/ui/currency/currency_upkeep_add.h"
#include "ledger/ui/currency/currency_upkeep_delete.h"
#include "ledger/ui/currency/foreign_entry_form.h"
#include "ledger/ui/currency/foreign_posting.h"
#include "tests/ledger/entry/entry_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace currency_foreign_windows_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// Each test starts from the same data: a home account with code 7 and balance 100, Euro Card with
// code 9 added as a foreign account in Euro, and Travel as the only cost code of the financial
// year that holds today.
struct ForeignWindowTest : ::testing::Test, fixture::WindowSteps {
  fixture::EntryData data;
  // The prompter answers message boxes in place of the user and records each box shown; tests read
  // the record with shown() and texts() and queue answers with AddAnswers.
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  void SetUp() override {
    // TheApp() is called before any widget is built, because Qt widgets cannot exist without an
    // application object.
    fixture::TheApp();
    data.Add("Visa", 7, Units(100));
    data.AddForeign("Euro Card", 9, "Euro");
    // Travel is set up in the financial year of today's date, so the forms offer it on whatever
    // day the tests run.
    data.CostCodes(FinYearOf(data.dm, data::Today()), {"Travel"});
  }
};

// The three settings are written before the form is built, and the form's first checks show them
// already preselected as account, transaction type and currency.
TEST_F(ForeignWindowTest, DepositForm) {
  settingsDB::SetText(data.dm, "defaultac", "Visa");
  settingsDB::SetText(data.dm, "defaultin", "Paid In");
  settingsDB::SetText(data.dm, "defaultcur", "US Dollar");
  TForDepositForm w(data.dm, *data.dc);
  EXPECT_EQ(w.windowTitle(), "Foreign Currency deposit");
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentText(), "Visa");
  EXPECT_EQ(Find<QComboBox>(w, "TranType")->currentText(), "Paid In");
  EXPECT_EQ(Find<QComboBox>(w, "currencytype")->currentText(), "US Dollar");
  EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "[none]");
  EXPECT_EQ(Find<QLineEdit>(w, "Amount")->text(), "0.00");
  EXPECT_EQ(Find<QLineEdit>(w, "TranDate")->text(), DateToShortText(data::Today()));
  EXPECT_EQ(Find<QLineEdit>(w, "payee")->toolTip(), "Enter details or short code");
  EXPECT_EQ(Caption(w, "LabPayee"), "Payer");
  // The warning stays hidden while the default home account is chosen; choosing the foreign
  // account below shows it.
  EXPECT_TRUE(Find<QLabel>(w, "ForeignWarning")->isHidden());
  // A foreign account shows the warning and keeps the cost code list.
  Choose(w, "AccName", "Euro Card");
  EXPECT_FALSE(Find<QLabel>(w, "ForeignWarning")->isHidden());
  EXPECT_TRUE(Find<QComboBox>(w, "CostCode")->isEnabled());
  Choose(w, "CostCode", "Travel");
  // A non-number in Amount raises a warning box as soon as it is typed, before OK is pressed.
  Type(w, "Amount", "x");
  EXPECT_EQ(prompter.shown().back(), (Shown{BoxKind::Warning, "Invalid Amount entered"}));
  Type(w, "Amount", "40");
  Type(w, "payee", "Refund");

  // Clearing the record first means the empty check below covers only what OK raised, so OK must
  // have shown no box at all.
  prompter.clear();
  Find<QPushButton>(w, "OkButton1")->click();
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // One foreign row is written with the chosen account, cost code and amount 40. Its currency is
  // the default US Dollar from the form, not the account's Euro.
  const auto rows = data::ForeignTransactions(data.dm);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].acName, "Euro Card");
  EXPECT_EQ(rows[0].currencyType, "US Dollar");
  EXPECT_EQ(rows[0].costCode, "Travel");
  EXPECT_TRUE(rows[0].deposit);
  EXPECT_EQ(rows[0].amount, Units(40));
}

TEST_F(ForeignWindowTest, WithdrawFormFindsByCardAndRefusesWithoutDetails) {
  TForWithdrawForm w(data.dm, *data.dc);
  EXPECT_EQ(w.windowTitle(), "Foreign Currency Withdrawal");
  EXPECT_EQ(Caption(w, "LabPayee"), "Payee");
  // QPushButton::click does nothing on a disabled button, so the click below only works because
  // SetCardSearch turns the button on.
  auto* card = Find<QPushButton>(w, "Button1");
  EXPECT_EQ(card->text(), "Find by Card Number");
  EXPECT_FALSE(card->isEnabled());
  // The card search is replaced by a lambda that names Euro Card, so no lookup dialog opens and
  // the account list jumps to that card.
  w.SetCardSearch([] { return std::optional<QString>("Euro Card"); });
  card->click();
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentText(), "Euro Card");
  EXPECT_FALSE(Find<QLabel>(w, "ForeignWarning")->isHidden());
  // A Cheque withdrawal with an empty payee is refused with a single box; the dialog is not
  // accepted and the foreign table stays empty.
  Choose(w, "TranType", "Cheque");
  Find<QPushButton>(w, "OkButton1")->click();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Plese give payee information"});
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_TRUE(data::ForeignTransactions(data.dm).empty());
}

// One pending foreign withdrawal, 2500 in EUR from account 7, is written straight into the table,
// stamped a quarter day past today.
TEST_F(ForeignWindowTest, PostForeignTransaction) {
  data::ForeignTransactionRow r;
  r.postStamp = data::Today() + 0.25;
  r.acCode = 7;
  r.acName = "Visa";
  r.amount = Units(2500);
  r.details = "Hotel";
  r.costCode = "Travel";
  r.tranType = "Cheque";
  r.tranDate = data::Today();
  r.currencyType = "EUR";
  data::AppendForeignTransaction(data.dm, r);

  // The form loads the only pending row, so both Next and Previous stay off.
  TPostForTranForm w(data.dm, *data.dc, &watch);
  QStringList reports;
  // Balance reports go to this lambda instead of a window, so the text can be compared below.
  w.reportWindow = [&](const QString& t) { reports << t; };
  EXPECT_EQ(w.windowTitle(), "Post Foreign Transactions");
  // A Cheque row is shown as a Withdrawal, and its amount is shown with a thousands separator:
  // 2500 reads 2,500.00.
  EXPECT_EQ(Caption(w, "DeposWith"), "Withdrawal");
  EXPECT_EQ(Caption(w, "Amount"), "2,500.00");
  EXPECT_EQ(Caption(w, "Currency"), "EUR");
  EXPECT_TRUE(Find<QGroupBox>(w, "GroupPost")->isHidden());
  EXPECT_FALSE(Find<QPushButton>(w, "Next")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(w, "Previous")->isEnabled());
  EXPECT_EQ(Find<QPushButton>(w, "PostBut")->text(), "Post to Account");

  // Post opens the posting group and disables Close until the post is cancelled or made; the
  // actual date and cost code are taken from the pending row.
  Find<QPushButton>(w, "PostBut")->click();
  EXPECT_FALSE(Find<QGroupBox>(w, "GroupPost")->isHidden());
  EXPECT_FALSE(Find<QPushButton>(w, "CloseBut")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(w, "EdActualDate")->text(), DateToShortText(data::Today()));
  EXPECT_EQ(Find<QComboBox>(w, "CBCostCode")->currentText(), "Travel");
  // Cancel hides the group again, leaves the home amount at 0.00 and turns Close back on.
  Find<QPushButton>(w, "PostCancelBut")->click();
  EXPECT_TRUE(Find<QGroupBox>(w, "GroupPost")->isHidden());
  EXPECT_EQ(Find<QLineEdit>(w, "HomeAmount")->text(), "0.00");
  EXPECT_TRUE(Find<QPushButton>(w, "CloseBut")->isEnabled());

  Find<QPushButton>(w, "PostBut")->click();
  // The typed home amount is reformatted to two decimals: 2100.5 becomes 2100.50.
  Type(w, "HomeAmount", "2100.5");
  EXPECT_EQ(Find<QLineEdit>(w, "HomeAmount")->text(), "2100.50");
  // Posting takes 2100.50 from account 7: 100 - 2100.50 = -2000.50, as the report says. With no
  // other row pending, the form shows one info box and accepts.
  Find<QPushButton>(w, "PostPostBut")->click();
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "No more foreign transactions pending"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(reports, QStringList{" You have withdrawn 2100.50| The Balance of Visa is now |  -2000.50"});
  ASSERT_EQ(data.Rows().size(), 1u);
  // The ledger row keeps the foreign amount and currency after the details, and the pending row is
  // gone.
  EXPECT_EQ(data.Rows()[0].details, "Hotel(2,500.00EUR)");
  EXPECT_TRUE(data::ForeignTransactions(data.dm).empty());
}

TEST_F(ForeignWindowTest, AddCurrencyForm) {
  TAddCurrencyForm w(data.dm);
  EXPECT_EQ(w.windowTitle(), "Add Currency");
  EXPECT_EQ(Find<QLineEdit>(w, "EdCurrency")->maxLength(), 10);
  // EURO is refused as already existing and the dialog stays open; Yen is then added and becomes
  // the last row of the currency table.
  Type(w, "EdCurrency", "EURO");
  Find<QPushButton>(w, "BAdd")->click();
  EXPECT_NE(w.result(), QDialog::Accepted);
  Type(w, "EdCurrency", "Yen");
  Find<QPushButton>(w, "BAdd")->click();
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Currency Already Exists", "Currency has been added"}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(data::Currencies(data.dm).back().currency, "Yen");
}

TEST_F(ForeignWindowTest, DeleteCurrencyForm) {
  TDeleteCurrencyForm w(data.dm);
  w.show();
  auto* list = Find<QComboBox>(w, "CBCurrency");
  // Only AU Dollar is offered, and nothing is selected at first.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "AU Dollar");
  EXPECT_EQ(list->currentIndex(), -1);
  // One Yes is queued. The first Delete, with nothing selected, shows a box that takes no answer,
  // so the Yes reaches the Are you sure? box of the second click.
  prompter.AddAnswers({Answer::Yes});
  Find<QPushButton>(w, "BDelete")->click();
  Choose(w, "CBCurrency", "AU Dollar");
  Find<QPushButton>(w, "BDelete")->click();
  EXPECT_EQ(prompter.texts(),
            (std::vector<QString>{"Please Select a Currency to delete", "Are you sure?", "Currency Deleted"}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(data::Currencies(data.dm).size(), 3u);
}

}  // namespace

}  // namespace currency_foreign_windows_test
