/*
 * Builds the create-instruction dialog for one kind of instruction. The constructor lays out the
 * widgets: a second account side only for transfers, and details and cost code only for credits
 * and debits. It then wires the field-exit handlers and finally runs FormCreate to fill the lists
 * and defaults. Each exit handler checks a single field and marks it red. OkButton1Click gathers
 * every field into an AutoNewInput and leaves the final decision to the AutoNewForm rules object;
 * if the rules refuse, they name the field to focus. Pointers for widgets that were not built stay
 * null and are tested before use.
 */
#include "ledger/ui/automatic/auto_new_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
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
#include "ledger/ui/automatic/auto_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

using namespace entry_ui;

TAutoNewForm::TAutoNewForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, kind, data::Today()) {
  const AutoKindInfo& info = rules_.Kind();
  const bool transfer = kind == AutoKind::Transfer;
  setObjectName("Auto" + auto_ui::KindTag(kind) + "NewForm");
  setWindowTitle(info.newCaption);
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();

  // Builds one account side: a row with the account list, then a row of bank, currency and
  // foreign-warning labels. The currency label is shown only for transfers. The warning starts
  // hidden until ShowSide decides. The list's caption label is named "Lab" plus the list name, for
  // example "LabAccName".
  const auto side = [&](const char* listName, const QString& caption, const char* bankName, const char* warnName,
                        const char* curName, QComboBox*& list, QLabel*& bank, QLabel*& warn, QLabel*& cur) {
    list = ui::MakeList(this, listName);
    form->addRow(ui::MakeLabel(this, (QByteArray("Lab") + listName).constData(), caption), list);
    bank = ui::MakeLabel(this, bankName);
    warn = ui::MakeLabel(this, warnName, "Foreign Currency Account");
    warn->hide();
    cur = ui::MakeLabel(this, curName);
    cur->setVisible(transfer);
    auto* row = new QHBoxLayout();
    row->addWidget(bank);
    row->addWidget(cur);
    row->addWidget(warn);
    row->addStretch();
    form->addRow(row);
  };
  side("AccName", transfer ? "From Account Name" : "Account Name", "bank", "ForeignWarning", "fromaccur", accName_,
       bank_, foreignWarning_, fromCur_);
  if (transfer)
    side("toaccname", "To Account Name", "tobank", "ForeignWarningto", "toaccur", toAccName_, toBank_,
         foreignWarningTo_, toCur_);
  // Transfers leave details_ and costCode_ null, and every later use checks for that.
  if (!transfer) {
    details_ = ui::MakeEdit(this, "payee", 45);
    form->addRow(ui::MakeLabel(this, "LabPayee", info.detailsLabel), details_);
    costCode_ = ui::MakeList(this, "CBCostCode");
    form->addRow(ui::MakeLabel(this, "LabCostCode", "Cost Code"), costCode_);
  }
  amount_ = ui::MakeEdit(this, "Amount", 14);
  form->addRow(ui::MakeLabel(this, "LabAmount", "Amount"), amount_);
  period_ = ui::MakeList(this, "period");
  form->addRow(ui::MakeLabel(this, "LabPeriod", "Period"), period_);
  monthDay_ = ui::MakeEdit(this, "monthday", 2);
  dayLabel_ = ui::MakeLabel(this, "LabMonthDay", "Day of Month");
  form->addRow(dayLabel_, monthDay_);
  startDate_ = ui::MakeEdit(this, "StartDate", 12);
  ui::AddCalendar(startDate_);
  form->addRow(ui::MakeLabel(this, "LabStartDate", "Start Date"), startDate_);
  continuous_ = ui::MakeCheck(this, "Continuous", "Continuous");
  form->addRow(continuous_);
  stopDate_ = ui::MakeEdit(this, "Stopdate", 12);
  ui::AddCalendar(stopDate_);
  stopLabel_ = ui::MakeLabel(this, "LabStopDate", "Stop Date");
  form->addRow(stopLabel_, stopDate_);
  outer->addLayout(form);

  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"OkButton1", "OK", "CancelButton", "Cancel"});
  auto* ok = buttons.accept;

  ConnectHandler(ok, &QPushButton::clicked, this, &TAutoNewForm::OkButton1Click);
  ConnectHandler(accName_, &QComboBox::activated, this, &TAutoNewForm::AccNameSelect);
  // The to-side handler is connected only when the to list exists, which is why toaccnameSelect
  // itself does no null check.
  if (toAccName_) ConnectHandler(toAccName_, &QComboBox::activated, this, &TAutoNewForm::toaccnameSelect);
  ConnectHandler(amount_, &QLineEdit::editingFinished, this, &TAutoNewForm::AmountExit);
  ConnectHandler(startDate_, &QLineEdit::editingFinished, this, &TAutoNewForm::StartDateExit);
  ConnectHandler(stopDate_, &QLineEdit::editingFinished, this, &TAutoNewForm::StopdateExit);
  ConnectHandler(continuous_, &QCheckBox::clicked, this, &TAutoNewForm::ContinuousClick);
  ConnectHandler(period_, &QComboBox::currentIndexChanged, this, &TAutoNewForm::periodChange);
  ConnectHandler(monthDay_, &QLineEdit::editingFinished, this, &TAutoNewForm::monthdayExit);
  // FormCreate runs last, once every widget it fills has been built.
  RunHandler([this] { FormCreate(); });
}

void TAutoNewForm::FormCreate() {
  const Choices accounts = rules_.Accounts();
  Fill(accName_, accounts);
  // The to side reuses only the account items from the from side; its second Choices value is -1
  // rather than the from side's.
  if (toAccName_) Fill(toAccName_, Choices{accounts.items, -1});
  ShowSide(accName_, bank_, foreignWarning_, fromCur_);
  if (toAccName_) ShowSide(toAccName_, toBank_, foreignWarningTo_, toCur_);
  startDate_->setText(rules_.TodayText());
  amount_->setText(MoneyText(Money()));
  {
    // Signals are blocked while the periods are added, so periodChange does not fire for each
    // item. It is then called once, explicitly, to set the day-of-month visibility for the first
    // period.
    const QSignalBlocker quiet(period_);
    period_->addItems(Periods());
    period_->setCurrentIndex(0);
  }
  periodChange();
  // Cost codes are loaded for today, which matches the default start date. StartDateExit reloads
  // them when the start date changes.
  if (costCode_) RefreshCostCodes(data::Today());
}

// Asks the rules about the account chosen in `list`, then shows its bank and currency and shows or
// hides the foreign-currency warning.
void TAutoNewForm::ShowSide(QComboBox* list, QLabel* bank, QLabel* warning, QLabel* currency) {
  const AutoAccountSide s = rules_.Side(Chosen(list));
  bank->setText(s.facts.bank);
  warning->setVisible(s.foreignWarning);
  currency->setText(s.currency);
}

// Refills the cost codes the rules give for `date`, passing along the current choice. Does nothing
// for transfers.
void TAutoNewForm::RefreshCostCodes(TDateTime date) {
  if (!costCode_) return;
  Fill(costCode_, rules_.CostCodes(date, Chosen(costCode_)));
}

void TAutoNewForm::AccNameSelect() { ShowSide(accName_, bank_, foreignWarning_, fromCur_); }

void TAutoNewForm::toaccnameSelect() { ShowSide(toAccName_, toBank_, foreignWarningTo_, toCur_); }

void TAutoNewForm::AmountExit() {
  // Only checks that the amount parses; the value itself is discarded here, because the rules
  // parse amountText again on OK.
  const bool ok = ReadAmount(amount_->text()).has_value();
  MarkRed(amount_, !ok);
  if (!ok) amount_->setFocus();
}

void TAutoNewForm::StartDateExit() {
  const std::optional<TDateTime> d = ReadDate(startDate_->text());
  MarkRed(startDate_, !d);
  if (!d) {
    startDate_->setFocus();
    return;
  }
  // A valid date is rewritten in short form, and the cost codes are refreshed for it. An invalid
  // date stays red and keeps the focus.
  startDate_->setText(DateToShortText(*d));
  RefreshCostCodes(*d);
}

void TAutoNewForm::StopdateExit() {
  // The stop date goes through its own reader, ReadStopDate, rather than ReadDate. Unlike the
  // start date, it does not refresh the cost codes.
  const std::optional<TDateTime> d = ReadStopDate(stopDate_->text());
  MarkRed(stopDate_, !d);
  if (!d) {
    stopDate_->setFocus();
    return;
  }
  stopDate_->setText(DateToShortText(*d));
}

void TAutoNewForm::ContinuousClick() {
  // Ticking Continuous hides and disables the stop date. Its text is still sent on OK together
  // with the continuous flag, so the rules decide between them.
  const bool on = continuous_->isChecked();
  stopDate_->setVisible(!on);
  stopDate_->setEnabled(!on);
  stopLabel_->setVisible(!on);
}

void TAutoNewForm::periodChange() {
  // The day-of-month field appears only when the period is kMonthly.
  const bool monthly = period_->currentText() == kMonthly;
  monthDay_->setVisible(monthly);
  monthDay_->setEnabled(monthly);
  dayLabel_->setVisible(monthly);
}

void TAutoNewForm::monthdayExit() {
  const bool ok = CheckDayOfMonth(monthDay_->text(), false);
  MarkRed(monthDay_, !ok);
  if (!ok) monthDay_->setFocus();
}

void TAutoNewForm::OkButton1Click() {
  AutoNewInput in;
  in.account = Chosen(accName_);
  if (toAccName_) in.toAccount = Chosen(toAccName_);
  if (details_) in.details = details_->text();
  if (costCode_) in.costCode = Chosen(costCode_);
  in.startText = startDate_->text();
  in.stopText = stopDate_->text();
  in.continuous = continuous_->isChecked();
  in.period = period_->currentText();
  // The day text is sent only for monthly instructions, so stale text left in the hidden field is
  // ignored.
  in.dayText = in.period == kMonthly ? monthDay_->text() : QString();
  in.amountText = amount_->text();
  const AutoResult r = rules_.Ok(in);
  // On refusal the dialog stays open; r.field names the widget to focus and r.red says whether to
  // mark it.
  if (!r.done) {
    Focus(r.field, r.red);
    return;
  }
  accept();
}

// Maps an AutoField to its widget. None, or a widget this kind lacks (such as Details on a
// transfer), does nothing. Only line edits can be marked red; lists just receive the focus.
void TAutoNewForm::Focus(AutoField field, bool red) {
  QWidget* w = nullptr;
  switch (field) {
    case AutoField::Account: w = accName_; break;
    case AutoField::ToAccount: w = toAccName_; break;
    case AutoField::Details: w = details_; break;
    case AutoField::CostCode: w = costCode_; break;
    case AutoField::StartDate: w = startDate_; break;
    case AutoField::StopDate: w = stopDate_; break;
    case AutoField::DayOfMonth: w = monthDay_; break;
    case AutoField::Amount: w = amount_; break;
    case AutoField::None: break;
  }
  if (!w) return;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) MarkRed(edit, red);
  w->setFocus();
}

}  // namespace lark::ledger
