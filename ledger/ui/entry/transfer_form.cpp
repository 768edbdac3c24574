/*
 * Builds the transfer window: a from-account list and a to-account list, each with its own bank,
 * currency and foreign-warning labels, then details, amount, an optional conversion amount and a
 * date. The TransferForm member decides what the window shows for the current pair of accounts,
 * and it also checks and posts. ShowLayout copies its answer into the labels and their visibility
 * after each list change. The amount fields are checked as they are left. OK gathers every field
 * into one input, then either accepts or focuses the field the rules name.
 */
#include "ledger/ui/entry/transfer_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/date_field.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

using namespace entry_ui;

TTransferForm::TTransferForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, watch, data::Today()) {
  setObjectName("TransferForm");
  setWindowTitle("Transfer Between Accounts");
  setMinimumWidth(460);
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();

  // Builds one side's list and label row the same way for both accounts. The caption's object name
  // is "Lab" joined to the list name, so "AccName" gives "LabAccName" and "toaccname" gives
  // "Labtoaccname".
  const auto side = [&](const char* listName, const QString& caption, const char* bankName, const char* curName,
                        const char* warnName, QComboBox*& list, QLabel*& bank, QLabel*& cur, QLabel*& warn) {
    list = ui::MakeList(this, listName);
    form->addRow(ui::MakeLabel(this, (QByteArray("Lab") + listName).constData(), caption), list);
    bank = ui::MakeLabel(this, bankName);
    cur = ui::MakeLabel(this, curName);
    warn = ui::MakeLabel(this, warnName, "Foreign Currency Account");
    // The warnings start hidden; ShowLayout shows a side's warning when the rules mark that side
    // foreign.
    warn->hide();
    auto* row = new QHBoxLayout();
    row->addWidget(bank);
    row->addWidget(cur);
    row->addWidget(warn);
    row->addStretch();
    form->addRow(row);
  };
  side("AccName", "From Account Name", "bank", "fromaccur", "ForeignWarning", accName_, bank_, fromCur_,
       foreignWarning_);
  side("toaccname", "To Account Name", "tobank", "toaccur", "ForeignWarningto", toAccName_, toBank_, toCur_,
       foreignWarningTo_);
  tranType_ = ui::MakeLabel(this, "Trantype");
  form->addRow(tranType_);
  payee_ = ui::MakeEdit(this, "payee", 44);
  form->addRow(ui::MakeLabel(this, "LabPayee", "Details"), payee_);
  amount_ = ui::MakeEdit(this, "Amount", 14);
  form->addRow(ui::MakeLabel(this, "LabAmount", "Amount"), amount_);
  convert_ = ui::MakeEdit(this, "ConvertEdit", 14);
  convertLabel_ = ui::MakeLabel(this, "LabConvertsTo", "Converts to");
  form->addRow(convertLabel_, convert_);
  tranDate_ = ui::MakeEdit(this, "TranDate", 12);
  ui::AddCalendar(tranDate_);
  form->addRow(ui::MakeLabel(this, "LabTranDate", "Date"), tranDate_);
  fastPay_ = ui::MakeLabel(this, "LabFastPay", "Faster Payments supported");
  form->addRow(fastPay_);
  outer->addLayout(form);

  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"OkButton1", "OK", "CancelButton", "Cancel"});
  auto* ok = buttons.accept;

  ConnectHandler(ok, &QPushButton::clicked, this, &TTransferForm::OkButton1Click);
  ConnectHandler(accName_, &QComboBox::activated, this, &TTransferForm::AccNameSelect);
  ConnectHandler(toAccName_, &QComboBox::activated, this, &TTransferForm::toaccnameSelect);
  ConnectHandler(amount_, &QLineEdit::editingFinished, this, &TTransferForm::AmountExit);
  ConnectHandler(convert_, &QLineEdit::editingFinished, this, &TTransferForm::ConvertEditExit);
  ConnectHandler(tranDate_, &QLineEdit::editingFinished, this, &TTransferForm::TranDateExit);
  RunHandler([this] { FormCreate(); });
}

void TTransferForm::FormCreate() {
  const Choices accounts = rules_.Accounts();
  Fill(accName_, accounts);
  // The to-list gets the same accounts with index -1, so nothing is chosen on that side until the
  // user picks an account.
  Fill(toAccName_, Choices{accounts.items, -1});
  tranDate_->setText(rules_.TodayText());
  amount_->setText(MoneyText(Money()));
  convert_->setText(MoneyText(Money()));
  // false leaves the details empty at start; only a list selection writes the details text from
  // the rules.
  ShowLayout(false);
  // This hides the notice whatever the first layout said; the next list selection sets it from the
  // rules again.
  fastPay_->hide();
}

void TTransferForm::ShowLayout(bool setDetails) {
  const TransferLayout l = rules_.Layout(Chosen(accName_), Chosen(toAccName_));
  bank_->setText(l.from.facts.bank);
  fromCur_->setText(l.from.currencyLabel);
  foreignWarning_->setVisible(l.from.foreignWarning);
  toBank_->setText(l.to.facts.bank);
  toCur_->setText(l.to.currencyLabel);
  foreignWarningTo_->setVisible(l.to.foreignWarning);
  tranType_->setText(l.typeLabel);
  // The to-side currency, the "Converts to" label and its edit show only when the rules say the
  // transfer needs a conversion.
  toCur_->setVisible(l.conversion);
  convertLabel_->setVisible(l.conversion);
  convert_->setVisible(l.conversion);
  fastPay_->setVisible(l.fastPay);
  if (setDetails) payee_->setText(l.details);
}

void TTransferForm::AccNameSelect() { ShowLayout(true); }

void TTransferForm::toaccnameSelect() { ShowLayout(true); }

void TTransferForm::AmountExit() { AmountFieldExit(amount_); }

void TTransferForm::ConvertEditExit() { AmountFieldExit(convert_); }

// Unlike the deposit window, a bad date here only turns red: the focus is not held and nothing
// aborts. A good date is rewritten in short form and unmarked.
void TTransferForm::TranDateExit() {
  const std::optional<TDateTime> d = ReadDate(tranDate_->text());
  MarkRed(tranDate_, !d);
  if (d) tranDate_->setText(DateToShortText(*d));
}

void TTransferForm::OkButton1Click() {
  TransferInput in;
  in.from = Chosen(accName_);
  in.to = Chosen(toAccName_);
  in.details = payee_->text();
  in.amountText = amount_->text();
  // The conversion text is sent even while its field is hidden.
  in.convertText = convert_->text();
  in.dateText = tranDate_->text();
  const EntryResult r = rules_.Ok(in);
  if (!r.posted) {
    // Only the fields listed here can take the focus; FocusField ignores a refusal that names any
    // other field.
    FocusField({{EntryField::Account, accName_},
                {EntryField::ToAccount, toAccName_},
                {EntryField::Details, payee_},
                {EntryField::Amount, amount_},
                {EntryField::Convert, convert_},
                {EntryField::Date, tranDate_}},
               r.field, r.markRed);
    return;
  }
  accept();
}


}  // namespace lark::ledger
