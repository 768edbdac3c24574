/*
 * Builds the deposit and withdrawal entry windows on one class. The direction, fixed at
 * construction, picks titles, labels and object names, and adds the cheque field, the processing
 * notice and the card-search button only for withdrawals. The DepositWithdrawForm member supplies
 * the lists and account facts and does the check and the posting; the window copies field texts
 * into it and shows its answers. Leaving the amount, date and details fields runs the shared
 * entry_ui checks. OK gathers every field into one input, then either accepts or focuses the field
 * the rules name.
 */
#include "ledger/ui/entry/deposit_withdraw_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "data/ui/date_field.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/entry/short_codes.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/memo_layout.h"
#include "ledger/ui/entry/entry_widgets.h"
#include "ledger/ui/entry/similar_transactions.h"

namespace lark::ledger {

using namespace entry_ui;

MoneyEntryWindow::MoneyEntryWindow(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, EntryDirection direction,
                                   QWidget* parent)
    : QDialog(parent), dc_(dc), rules_(dm, dc, watch, direction, data::Today()) {
  const bool deposit = rules_.IsDeposit();
  setObjectName(deposit ? "DepositForm" : "WithdrawForm");
  setWindowTitle(deposit ? "Deposit Funds" : "Withdraw");
  setMinimumWidth(420);
  // Both windows default to the modal dialogs. OK passes similarWindow to the rules through the
  // hooks, and the report hook calls reportWindow, so replacing either changes what the posting
  // asks or shows.
  similarWindow = [this](const EnteredTransaction& t, const std::vector<data::TransactionRow>& rows) {
    return TSimTranDispForm::Proceed(t, rows, this);
  };
  reportWindow = [this](const QString& text) { Tdialogmemoform::ShowText(text, this); };

  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  accName_ = ui::MakeList(this, "AccName");
  form->addRow(ui::MakeLabel(this, "LabAccName", "Account"), accName_);
  bank_ = ui::MakeLabel(this, "bank");
  form->addRow(ui::MakeLabel(this, "LabBank", "Bank"), bank_);
  foreignWarning_ = ui::MakeLabel(this, "ForeignWarning", "Foreign Currency Account");
  moneyType_ = ui::MakeLabel(this, deposit ? "MoneyType" : "Moneytype");
  auto* foreignRow = new QHBoxLayout();
  foreignRow->addWidget(foreignWarning_);
  foreignRow->addWidget(moneyType_);
  foreignRow->addStretch();
  form->addRow(foreignRow);
  tranType_ = ui::MakeList(this, "TranType");
  form->addRow(ui::MakeLabel(this, "LabTranType", "Type"), tranType_);
  payee_ = ui::MakeEdit(this, "payee", 44);
  payee_->setToolTip("Enter details or short code");
  form->addRow(ui::MakeLabel(this, "LabPayee", deposit ? "Details" : "Payee"), payee_);
  amount_ = ui::MakeEdit(this, "Amount", 14);
  form->addRow(ui::MakeLabel(this, "LabAmount", "Amount"), amount_);
  tranDate_ = ui::MakeEdit(this, "TranDate", 12);
  ui::AddCalendar(tranDate_);
  form->addRow(ui::MakeLabel(this, "LabTranDate", "Date"), tranDate_);
  costCode_ = ui::MakeList(this, "CostCode");
  form->addRow(ui::MakeLabel(this, "LabCostCode", deposit ? "Refund to Costcode" : "Cost Code"), costCode_);
  // Only withdrawals create these. chequeNum_ and processing_ stay null for deposits, so
  // OkButton1Click and the processing hook test them before use.
  if (!deposit) {
    chequeNum_ = ui::MakeEdit(this, "EdChequeNum", 9);
    form->addRow(ui::MakeLabel(this, "LabChequeNum", "Cheque Number"), chequeNum_);
    processing_ = ui::MakeLabel(this, "LabProcessing", "Processing - Please Wait");
    processing_->hide();
    form->addRow(processing_);
  }
  outer->addLayout(form);

  // A null button name makes buttons.card null for deposits, so findCardNum_ is set only in
  // withdrawal windows. The button starts disabled until SetCardSearch gives it a search.
  const EntryButtons buttons = AddEntryButtons(this, outer, deposit ? nullptr : "BFindCardNum");
  findCardNum_ = buttons.card;

  ConnectHandler(buttons.ok, &QPushButton::clicked, this, &MoneyEntryWindow::OkButton1Click);
  ConnectHandler(accName_, &QComboBox::activated, this, &MoneyEntryWindow::AccNameSelect);
  ConnectHandler(amount_, &QLineEdit::editingFinished, this, &MoneyEntryWindow::AmountExit);
  ConnectHandler(tranDate_, &QLineEdit::editingFinished, this, &MoneyEntryWindow::TranDateExit);
  ConnectHandler(payee_, &QLineEdit::editingFinished, this, &MoneyEntryWindow::payeeExit);
  RunHandler([this] { FormCreate(); });
}

void MoneyEntryWindow::FormCreate() {
  // Fill blocks the list's signals while it refills and selects, so no handler runs during
  // FormCreate unless it is called directly.
  Fill(accName_, rules_.Accounts());
  Fill(tranType_, rules_.TranTypes());
  tranDate_->setText(rules_.TodayText());
  payee_->clear();
  amount_->setText(MoneyText(Money()));
  // The cost codes are loaded for today to match the date text just set; TranDateExit reloads them
  // when the date changes.
  RefreshCostCodes(data::Today());
  // Also settles the foreign-account state of the preselected account.
  AccNameSelect();
}

void MoneyEntryWindow::AccNameSelect() {
  const AccountFacts a = rules_.Account(Chosen(accName_));
  bank_->setText(a.bank);
  // An account the rules do not find counts as not foreign, so the warning hides and the cost code
  // list stays enabled.
  const bool foreign = a.found && !a.homeCurrency;
  foreignWarning_->setVisible(foreign);
  moneyType_->setText(a.currencyType);
  moneyType_->setVisible(foreign);
  // A foreign account is forced to the no-cost-code entry and the list is locked. If that entry is
  // missing, findText gives -1 and nothing is selected.
  if (foreign) costCode_->setCurrentIndex(costCode_->findText(kNoCostCode, Qt::MatchExactly));
  costCode_->setEnabled(!foreign);
}

void MoneyEntryWindow::RefreshCostCodes(TDateTime date) {
  // The current choice goes to the rules with the date, and Fill selects whatever index the
  // returned Choices names.
  Fill(costCode_, rules_.CostCodes(date, Chosen(costCode_)));
}

void MoneyEntryWindow::AmountExit() { AmountFieldExit(amount_); }

// A date that cannot be read aborts inside DateFieldExit, so the cost codes are reloaded only for
// a valid date.
void MoneyEntryWindow::TranDateExit() { RefreshCostCodes(DateFieldExit(tranDate_)); }

// Once a short code is expanded, the focus moves on to the cost code list, or stays on the details
// when the code is not set.
void MoneyEntryWindow::payeeExit() { DetailsFieldExit(dc_, payee_, costCode_); }

void MoneyEntryWindow::OkButton1Click() {
  MoneyEntryInput in;
  in.account = Chosen(accName_);
  in.tranType = Chosen(tranType_);
  in.details = payee_->text();
  in.costCode = Chosen(costCode_);
  // Deposits have no cheque field, so their input keeps its default cheque number.
  if (chequeNum_) in.chequeNum = chequeNum_->text();
  in.amountText = amount_->text();
  in.dateText = tranDate_->text();
  MoneyEntryHooks hooks;
  hooks.confirmSimilar = similarWindow;
  // The hook does nothing in a deposit window, because processing_ is null there.
  hooks.processing = [this] {
    if (!processing_) return;
    processing_->show();
    processing_->repaint();  // the search and the posting run before the next paint
  };
  hooks.showReport = [this](const QString& text) {
    // A withdrawal window hides itself before its report shows; a deposit window stays visible
    // behind the report.
    if (!rules_.IsDeposit()) hide();
    if (reportWindow) reportWindow(text);
  };
  const EntryResult r = rules_.Ok(in, hooks);
  // The notice is hidden whatever the outcome, posted or refused.
  if (processing_) processing_->hide();
  if (!r.posted) {
    // chequeNum_ is null in a deposit window. FocusField skips a null widget, so a refusal naming
    // that field moves no focus.
    FocusField({{EntryField::Account, accName_},
                {EntryField::TranType, tranType_},
                {EntryField::Details, payee_},
                {EntryField::CostCode, costCode_},
                {EntryField::ChequeNum, chequeNum_},
                {EntryField::Amount, amount_},
                {EntryField::Date, tranDate_}},
               r.field, r.markRed);
    return;
  }
  accept();
}


TDepositForm::TDepositForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : MoneyEntryWindow(dm, dc, watch, EntryDirection::Deposit, parent) {}

TWithdrawForm::TWithdrawForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : MoneyEntryWindow(dm, dc, watch, EntryDirection::Withdrawal, parent) {
  ConnectHandler(findCardNum_, &QPushButton::clicked, this, &TWithdrawForm::BFindCardNumClick);
}

void TWithdrawForm::SetCardSearch(CardSearch search) {
  cardSearch_ = std::move(search);
  // An empty function disables the button again.
  findCardNum_->setEnabled(static_cast<bool>(cardSearch_));
}

void TWithdrawForm::BFindCardNumClick() {
  if (!cardSearch_) return;
  // A cancelled or failed search aborts inside SelectCardSearchResult, so the bank text below is
  // refreshed only after a found account was selected.
  SelectCardSearchResult(dc_, accName_, cardSearch_());
  // Selecting from code does not emit activated, so AccNameSelect does not run; the bank text is
  // set here directly.
  bank_->setText(rules_.Account(Chosen(accName_)).bank);
}

}  // namespace lark::ledger
