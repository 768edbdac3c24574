/*
 * Builds the foreign-currency deposit and withdrawal window and leaves every rule to
 * ForeignEntryForm (rules_), so the widgets only show lists and collect text. The constructor lays
 * out the fields, connects each signal through ConnectHandler, and then runs FormCreate, which
 * fills the lists and shows the default account facts, date and amount. Field exits reformat the
 * amount, reload cost codes for a new date, or expand a short code typed as the payee. OK packs
 * the field texts into ForeignEntryInput: a refused entry moves focus to the field rules_ names,
 * and a posted entry closes the dialog. The withdrawal subclass adds a card search that picks the
 * account.
 */
#include "ledger/ui/currency/foreign_entry_form.h"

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
#include "data/ui/date_field.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/entry/short_codes.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

using namespace entry_ui;

ForeignEntryWindow::ForeignEntryWindow(data::TDM& dm, data::Tdc& dc, EntryDirection direction, QWidget* parent)
    : QDialog(parent), dc_(dc), rules_(dm, dc, direction, data::Today()) {
  // The direction given to rules_ decides the object name, the title and the Payer/Payee caption,
  // so deposit and withdrawal share one layout.
  const bool deposit = rules_.IsDeposit();
  setObjectName(deposit ? "ForDepositForm" : "ForWithdrawForm");
  setWindowTitle(deposit ? "Foreign Currency deposit" : "Foreign Currency Withdrawal");
  setMinimumWidth(420);

  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  accName_ = ui::MakeList(this, "AccName");
  form->addRow(ui::MakeLabel(this, "LabAccName", "Account"), accName_);
  bank_ = ui::MakeLabel(this, "bank");
  form->addRow(ui::MakeLabel(this, "LabBank", "Bank"), bank_);
  foreignWarning_ = ui::MakeLabel(this, "ForeignWarning", "Foreign Currency Account");
  form->addRow(foreignWarning_);
  tranType_ = ui::MakeList(this, "TranType");
  form->addRow(ui::MakeLabel(this, "LabTranType", "Type"), tranType_);
  currency_ = ui::MakeList(this, "currencytype");
  form->addRow(ui::MakeLabel(this, "LabCurrency", "Currency"), currency_);
  payee_ = ui::MakeEdit(this, "payee", 44);
  payee_->setToolTip("Enter details or short code");
  form->addRow(ui::MakeLabel(this, "LabPayee", deposit ? "Payer" : "Payee"), payee_);
  amount_ = ui::MakeEdit(this, "Amount", 14);
  form->addRow(ui::MakeLabel(this, "LabAmount", "Amount"), amount_);
  tranDate_ = ui::MakeEdit(this, "TranDate", 12);
  ui::AddCalendar(tranDate_);
  form->addRow(ui::MakeLabel(this, "LabTranDate", "Date"), tranDate_);
  costCode_ = ui::MakeList(this, "CostCode");
  form->addRow(ui::MakeLabel(this, "LabCostCode", "Cost Code"), costCode_);
  outer->addLayout(form);

  // A deposit passes no name for the card button, while a withdrawal passes "Button1", which its
  // own constructor connects to the card search; findCardNum_ is meant for the withdrawal only.
  const EntryButtons buttons = AddEntryButtons(this, outer, deposit ? nullptr : "Button1");
  findCardNum_ = buttons.card;

  ConnectHandler(buttons.ok, &QPushButton::clicked, this, &ForeignEntryWindow::OkButton1Click);
  ConnectHandler(accName_, &QComboBox::activated, this, &ForeignEntryWindow::AccNameSelect);
  ConnectHandler(amount_, &QLineEdit::editingFinished, this, &ForeignEntryWindow::AmountExit);
  ConnectHandler(tranDate_, &QLineEdit::editingFinished, this, &ForeignEntryWindow::TranDateExit);
  ConnectHandler(payee_, &QLineEdit::editingFinished, this, &ForeignEntryWindow::payeeExit);
  // FormCreate runs last, once every widget it fills exists and every handler is connected.
  RunHandler([this] { FormCreate(); });
}

void ForeignEntryWindow::FormCreate() {
  Fill(accName_, rules_.Accounts());
  Fill(tranType_, rules_.TranTypes());
  Fill(currency_, rules_.Currencies());
  // AccNameSelect is called directly because filling the combo box from code does not emit
  // activated, so the bank and warning would otherwise stay blank.
  AccNameSelect();
  // The cost codes are loaded for today's date, which matches the date text set on the next line.
  RefreshCostCodes(data::Today());
  tranDate_->setText(rules_.TodayText());
  payee_->clear();
  amount_->setText(MoneyText(Money()));
}

// Bank and warning only: a foreign entry keeps its cost code on any account.
void ForeignEntryWindow::AccNameSelect() {
  // The warning shows only for an account that was found and is not in home currency, so an empty
  // or unknown choice hides it.
  const AccountFacts a = rules_.Account(Chosen(accName_));
  bank_->setText(a.bank);
  foreignWarning_->setVisible(a.found && !a.homeCurrency);
}

void ForeignEntryWindow::RefreshCostCodes(TDateTime date) {
  // Chosen is read before Fill replaces the items, so rules_ receives the choice the user had made
  // before the reload.
  Fill(costCode_, rules_.CostCodes(date, Chosen(costCode_)));
}

void ForeignEntryWindow::AmountExit() { AmountFieldExit(amount_); }

void ForeignEntryWindow::TranDateExit() { RefreshCostCodes(DateFieldExit(tranDate_)); }

void ForeignEntryWindow::payeeExit() { DetailsFieldExit(dc_, payee_, costCode_); }

void ForeignEntryWindow::OkButton1Click() {
  // The order of these values must follow the members of ForeignEntryInput, because it is filled
  // by aggregate initialisation.
  const ForeignEntryInput in{Chosen(accName_), Chosen(tranType_), payee_->text(),   Chosen(costCode_),
                             Chosen(currency_), amount_->text(),  tranDate_->text()};
  const EntryResult r = rules_.Ok(in);
  // On refusal FocusField maps r.field to its widget, marks that widget red when r.markRed is set,
  // and the dialog stays open.
  if (!r.posted) {
    FocusField({{EntryField::Account, accName_},
                {EntryField::TranType, tranType_},
                {EntryField::Details, payee_},
                {EntryField::CostCode, costCode_},
                {EntryField::Currency, currency_},
                {EntryField::Amount, amount_},
                {EntryField::Date, tranDate_}},
               r.field, r.markRed);
    return;
  }
  accept();
}

TForDepositForm::TForDepositForm(data::TDM& dm, data::Tdc& dc, QWidget* parent)
    : ForeignEntryWindow(dm, dc, EntryDirection::Deposit, parent) {}

TForWithdrawForm::TForWithdrawForm(data::TDM& dm, data::Tdc& dc, QWidget* parent)
    : ForeignEntryWindow(dm, dc, EntryDirection::Withdrawal, parent) {
  // Only the withdrawal connects the card button; a deposit never creates a handler for it.
  ConnectHandler(findCardNum_, &QPushButton::clicked, this, &TForWithdrawForm::Button1Click);
}

void TForWithdrawForm::SetCardSearch(CardSearch search) {
  cardSearch_ = std::move(search);
  // The button is enabled only while a search is set, so passing an empty function disables it
  // again.
  findCardNum_->setEnabled(static_cast<bool>(cardSearch_));
}

void TForWithdrawForm::Button1Click() {
  // With no search set, the click does nothing.
  if (!cardSearch_) return;
  SelectCardSearchResult(dc_, accName_, cardSearch_());
  // Refreshes the bank and warning for whatever account is chosen once the search result has been
  // applied.
  AccNameSelect();
}

}  // namespace lark::ledger
