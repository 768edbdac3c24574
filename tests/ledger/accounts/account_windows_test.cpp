// The account windows offscreen: widgets found by name, buttons pressed,
// boxes answered by a scripted prompter, and what each window wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "ledger/ui/accounts/account_editing.h"
#include "ledger/ui/accounts/account_closing.h"
#include "ledger/ui/accounts/account_choice.h"
#include "ledger/ui/accounts/account_opening.h"
#include "ledger/ui/accounts/account_choice_default.h"
#include "ledger/ui/accounts/account_deleting.h"
#include "ledger/ui/posting/transaction_types.h"
#include "tests/ledger/accounts/accounts_fixture.h"

namespace accounts_account_windows_test {

using namespace lark;
using namespace lark::ledger;
using Shown = ScriptedPrompter::Shown;

namespace {

using fixture::TheApp;

// The combo box texts, in list order.
QStringList Items(QComboBox* c) {
  QStringList r;
  for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
  return r;
}

// Each test gets fresh accounts data and a fresh prompter. SetUp makes sure the application exists
// before any widget is built.
struct AccountWindowTest : ::testing::Test, fixture::WindowSteps {
  fixture::AccountsData d;
  ScriptedPrompter prompter;
  void SetUp() override { TheApp(); }
};

TEST_F(AccountWindowTest, OpenAccount) {
  // The default currency is set before the window is built, so the combo box preselects it.
  settingsDB::SetText(d.dm, "defaultcur", "US Dollar");
  Taccnewform w(d.dm, *d.dc, d.reminders);
  EXPECT_EQ(w.windowTitle(), "Open Account");
  auto* currency = Find<QComboBox>(w, "CurrencyType");
  // The currency box stays hidden until foreign currency is chosen.
  EXPECT_TRUE(currency->isHidden());
  EXPECT_EQ(currency->currentText(), "US Dollar");
  EXPECT_EQ(Find<QComboBox>(w, "AccType")->currentText(), "Amex");
  auto* day = Find<QLineEdit>(w, "StatementDay");
  EXPECT_EQ(day->text(), "1");
  EXPECT_FALSE(day->isEnabled());

  auto* name = Find<QLineEdit>(w, "AccountName");
  name->setText("ZTotal");
  // The signal is sent by hand because focus never moves offscreen. A reserved name is warned
  // about and cleared at once, before OK.
  emit name->editingFinished();
  EXPECT_EQ(prompter.shown().back(),
            (Shown{BoxKind::Warning, "The name ztotal is reserved for system usage. Please choose a different name"}));
  EXPECT_TRUE(name->text().isEmpty());

  name->setText("Visa");
  Find<QLineEdit>(w, "Bank")->setText("Card Bank");
  auto* limit = Find<QLineEdit>(w, "CreditLimit");
  limit->setText("12x");
  Find<QCheckBox>(w, "CBStatementDue")->setChecked(true);
  EXPECT_TRUE(day->isEnabled());
  day->setText("9");
  Click(w, "OKButton");
  EXPECT_EQ(prompter.shown().back(), (Shown{BoxKind::Warning, "Invalid credit limit entered"}));
  // The failed field is outlined in red, and nothing is written.
  EXPECT_TRUE(limit->styleSheet().contains("red"));
  EXPECT_FALSE(data::FindAccountByName(d.dm, "Visa"));

  limit->setText("250");
  Click(w, "OKButton");
  EXPECT_EQ(prompter.shown().back(), (Shown{BoxKind::Info, "Account created successfully"}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const auto a = data::FindAccountByName(d.dm, "Visa");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->typeAC, "Amex");
  EXPECT_EQ(a->creditLimit, Money::FromUnits(250));
  // Ticking the statement box enabled the day field; the reminder carries the day typed there.
  EXPECT_EQ(d.reminders.calls.front(), "add Monthly 1 State Statement Due 9 Visa");
}

TEST_F(AccountWindowTest, EditAccount) {
  d.Add(2, "Visa");
  Tacceditform w(d.dm, *d.dc, d.reminders);
  EXPECT_EQ(w.windowTitle(), "Edit Account Details");
  EXPECT_EQ(Find<QLineEdit>(w, "AccountName")->text(), "Sample Account");
  auto* bank = Find<QLineEdit>(w, "Bank");
  EXPECT_TRUE(bank->isReadOnly());
  EXPECT_TRUE(Find<QLabel>(w, "LEditMode")->isHidden());
  // Outside edit mode the fields are read-only, and "Previous" is off at the first account.
  EXPECT_FALSE(Find<QPushButton>(w, "BPrevious")->isEnabled());
  Click(w, "BNext");
  EXPECT_EQ(Find<QLineEdit>(w, "AccountName")->text(), "Visa");
  EXPECT_FALSE(Find<QPushButton>(w, "BNext")->isEnabled());

  Click(w, "BEdit");
  EXPECT_TRUE(w.EditMode());
  EXPECT_EQ(Find<QPushButton>(w, "BEdit")->text(), "Save");
  EXPECT_EQ(Find<QPushButton>(w, "BClose")->text(), "Cancel Changes");
  EXPECT_FALSE(Find<QPushButton>(w, "BFind")->isEnabled());
  EXPECT_FALSE(bank->isReadOnly());
  bank->setText("New Bank");
  Find<QLineEdit>(w, "CreditLimit")->setText("100");
  // The second press on the button, now labelled "Save", writes the change and leaves edit mode.
  Click(w, "BEdit");
  EXPECT_FALSE(w.EditMode());
  EXPECT_EQ(data::FindAccountByName(d.dm, "Visa")->bank, "New Bank");
  EXPECT_EQ(Find<QLineEdit>(w, "AccountName")->text(), "Visa");

  Click(w, "BEdit");
  bank->setText("Dropped");
  // In edit mode "BClose" cancels and restores the saved text. The next press closes the window as
  // accepted.
  Click(w, "BClose");  // cancel changes
  EXPECT_EQ(bank->text(), "New Bank");
  Click(w, "BClose");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // No box appeared at any point.
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(AccountWindowTest, SetDefaultAccount) {
  d.Add(2, "Visa");
  Tdefaultacform w(d.dm);
  auto* list = Find<QComboBox>(w, "AccName");
  EXPECT_EQ(Items(list), (QStringList{"Sample Account", "Visa"}));
  // With no default set, nothing is preselected.
  EXPECT_EQ(list->currentIndex(), -1);
  list->setCurrentIndex(1);
  Click(w, "BSetDefault");
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Default account has been set"}));
  EXPECT_EQ(settingsDB::GetText(d.dm, "defaultac"), "Visa");
}

TEST_F(AccountWindowTest, CloseAccount) {
  d.Add(2, "Cent", data::kStatusActive, Money::FromRaw(100));
  d.Add(3, "Visa");
  TAccFindCloseForm w(d.dm, *d.dc, d.reminders);
  auto* list = Find<QComboBox>(w, "AccName");
  // "Cent" is missing because its balance is not zero.
  EXPECT_EQ(Items(list), (QStringList{"Sample Account", "Visa"}));
  list->setCurrentIndex(1);
  // Answers are taken in order. The first confirmation is refused and the account stays active;
  // the second closes it.
  prompter.AddAnswers({Answer::No, Answer::Yes});
  Click(w, "BCloseAccount");
  EXPECT_EQ(data::FindAccountByCode(d.dm, 3)->status, "Active");
  Click(w, "BCloseAccount");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Confirm, "Are You Sure ?"},
                                                  {BoxKind::Confirm, "Are You Sure ?"}}));
  EXPECT_EQ(data::FindAccountByCode(d.dm, 3)->status, "Closed");
  EXPECT_EQ(d.reminders.calls, (QStringList{"remove all Visa"}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(AccountWindowTest, DeleteClosedAccount) {
  d.Add(2, "Old", data::kStatusClosed);
  {
    TDelAccForm w(d.dm, *d.dc);
    EXPECT_EQ(Items(Find<QComboBox>(w, "AccName")), QStringList{"Old"});
    // A "No" aborts with a message and rejects the window, and the account stays.
    prompter.AddAnswers({Answer::No});
    Click(w, "BDelete");
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(data::FindAccountByCode(d.dm, 2));
  }
  TDelAccForm w(d.dm, *d.dc);
  prompter.AddAnswers({Answer::Yes});
  Click(w, "BDelete");
  EXPECT_EQ(prompter.shown(),
            (std::vector<Shown>{{BoxKind::WarnYesNo, "Are you sure?"},
                                {BoxKind::Info, "Delete Aborted"},
                                {BoxKind::WarnYesNo, "Are you sure?"},
                                {BoxKind::Info, "Old has been deleted"}}));
  // The progress bar ends on the last stage.
  EXPECT_EQ(Find<QProgressBar>(w, "ProgressBar")->value(), AccountDeleting::kStages);
  EXPECT_FALSE(data::FindAccountByCode(d.dm, 2));
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(AccountWindowTest, FindAccount) {
  d.Add(2, "Visa");
  d.Add(3, "Gone", data::kStatusClosed);
  settingsDB::SetText(d.dm, "defaultac", "Visa");
  TAccFindForm w(d.dm);
  auto* list = Find<QComboBox>(w, "AccName");
  EXPECT_EQ(Items(list), (QStringList{"Sample Account", "Visa"}));
  // The default account is preselected.
  EXPECT_EQ(list->currentText(), "Visa");
  Find<QCheckBox>(w, "CBShowClosed")->setChecked(true);
  // Showing closed accounts refills the list in name order, including "Gone".
  EXPECT_EQ(Items(list), (QStringList{"Gone", "Sample Account", "Visa"}));
  list->setCurrentIndex(0);
  Click(w, "BSearch");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.ChosenName(), "Gone");
}

TEST_F(AccountWindowTest, TransactionTypes) {
  TTranTypeForm w(d.dm);
  EXPECT_EQ(w.windowTitle(), "Modify Transaction Types");
  auto* list = Find<QListWidget>(w, "LBTypes");
  ASSERT_EQ(list->count(), 9);
  EXPECT_EQ(list->currentItem()->text(), "Bank Charges");
  EXPECT_EQ(Find<QLineEdit>(w, "EdInOut")->text(), "Out");

  Find<QLineEdit>(w, "EdNewType")->setText("Gift");
  // Index 1 of the combo box ends up stored as "Out". After adding, the name box is cleared and
  // the combo box returns to index 0.
  Find<QComboBox>(w, "CBInOut")->setCurrentIndex(1);
  Click(w, "BAddType");
  EXPECT_EQ(list->item(list->count() - 1)->text(), "Gift");
  EXPECT_TRUE(Find<QLineEdit>(w, "EdNewType")->text().isEmpty());
  EXPECT_EQ(Find<QComboBox>(w, "CBInOut")->currentIndex(), 0);
  EXPECT_EQ(data::FindTranType(d.dm, "Gift")->inOut, "Out");

  // Delete acts on the selected type, "Bank Charges". After "No" then "Yes" it is removed; "Gift"
  // keeps the count at nine, and the selection moves on to "Card Purchase".
  prompter.AddAnswers({Answer::No, Answer::Yes});
  Click(w, "BDeleteType");
  Click(w, "BDeleteType");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "New transaction type Gift added successfully"},
                                                  {BoxKind::Confirm, "Delete Bank Charges - Are you sure?"},
                                                  {BoxKind::Info, "Delete Cancelled"},
                                                  {BoxKind::Confirm, "Delete Bank Charges - Are you sure?"},
                                                  {BoxKind::Info, "Transaction type Deleted"}}));
  EXPECT_FALSE(data::FindTranType(d.dm, "Bank Charges"));
  EXPECT_EQ(list->count(), 9);
  EXPECT_EQ(list->currentItem()->text(), "Card Purchase");
}

}  // namespace

}  // namespace accounts_account_windows_test
