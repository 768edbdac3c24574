#include "ledger/ui/multientry/multi_entry_form.h"

#include <QCheckBox>
#include <algorithm>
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
#include "ledger/ui/entry/memo_layout.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

using namespace entry_ui;

namespace {
// Column widths, so that the line panels line up under the captions.
constexpr int kTickWidth = 22, kCopyWidth = 24, kChequeWidth = 80, kDetailsWidth = 260, kCodeWidth = 140,
              kAmountWidth = 90;

// The date field holds a whole date of the user's format (the widest day
// and month) beside its calendar button, in the window's font.
int DateFieldWidth(const QWidget* window) {
  // A sample date is formatted as short text so the width follows the user's date format, with
  // "00" added as spare room; the result is never below 90 pixels.
  const QString widest = DateToShortText(*EncodeDate(2028, 12, 28));
  return std::max(90, window->fontMetrics().horizontalAdvance(widest + "00") + 44);
}

// Builds numbered object names, so Numbered("CB", 3) gives "CB3".
QByteArray Numbered(const char* stem, int n) { return QByteArray(stem) + QByteArray::number(n); }

// Only an exact match changes the selection; a text not in the list leaves the current entry
// selected.
void SelectText(QComboBox* list, const QString& text) {
  const int i = list->findText(text, Qt::MatchExactly);
  if (i >= 0) list->setCurrentIndex(i);
}
}  // namespace

TMultiEntryForm::TMultiEntryForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : QDialog(parent), dc_(dc), rules_(dm, dc, watch, data::Today()) {
  setObjectName("MultiEntryForm");
  setWindowTitle("Multiple Transaction Entry");
  // The default report shows the text in a memo window parented to this dialog; tests can replace
  // `reportWindow` before BokClick runs.
  reportWindow = [this](const QString& text) { Tdialogmemoform::ShowText(text, this); };

  auto* outer = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  accName_ = ui::MakeList(this, "CBAccName");
  top->addRow(ui::MakeLabel(this, "LabAccName", "Account"), accName_);
  bank_ = ui::MakeLabel(this, "LabBank");
  top->addRow(ui::MakeLabel(this, "LabBankCaption", "Bank"), bank_);
  moneyType_ = ui::MakeLabel(this, "LabMoneyType");
  top->addRow(ui::MakeLabel(this, "LabMoneyTypeCaption", "Currency"), moneyType_);
  type_ = ui::MakeList(this, "CBType");
  type_->addItems({kMultiDeposits, kMultiWithdrawals});
  // Index 1 is kMultiWithdrawals, so the window opens on withdrawals.
  type_->setCurrentIndex(1);
  top->addRow(ui::MakeLabel(this, "LabType", "Deposits or Withdrawals"), type_);
  tranType_ = ui::MakeList(this, "CBTranType");
  top->addRow(ui::MakeLabel(this, "LabTranType", "Type"), tranType_);
  outer->addLayout(top);

  auto* captions = new QHBoxLayout();
  // The caption row skips the tick and "V" columns plus the two layout gaps between them, so each
  // caption sits over its field in the line rows.
  captions->addSpacing(kTickWidth + kCopyWidth + 2 * captions->spacing());
  const int dateWidth = DateFieldWidth(this);
  for (const auto& [caption, width] : {std::pair{"Date", dateWidth}, {"Cheque No", kChequeWidth},
                                       {"Details", kDetailsWidth}, {"Cost Code", kCodeWidth},
                                       {"Amount", kAmountWidth}}) {
    auto* l = new QLabel(caption, this);
    l->setFixedWidth(width);
    captions->addWidget(l);
  }
  captions->addStretch();
  outer->addLayout(captions);
  // Rows are created in order 1..kMultiLines, so MakeLine(n) fills `lines_[n-1]` before the
  // handler loop below reads it.
  for (int n = 1; n <= kMultiLines; ++n) outer->addWidget(MakeLine(n));

  processing_ = ui::MakeLabel(this, "LabProcessing", "- Processing Please Wait -");
  processing_->hide();
  outer->addWidget(processing_);
  byNumber_ = ui::MakeButton(this, "BbyNumber", "Find by Card Number");
  // The button stays disabled until SetCardSearch supplies a search.
  byNumber_->setEnabled(false);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"Bok", "Ok", "BCancel", "Cancel", true, true, {}, {byNumber_}});
  auto* ok = buttons.accept;

  ConnectHandler(ok, &QPushButton::clicked, this, &TMultiEntryForm::BokClick);
  ConnectHandler(byNumber_, &QPushButton::clicked, this, &TMultiEntryForm::BbyNumberClick);
  ConnectHandler(accName_, &QComboBox::activated, this, &TMultiEntryForm::CBAccNameChange);
  ConnectHandler(type_, &QComboBox::activated, this, &TMultiEntryForm::CBTypeChange);
  for (int n = 1; n <= kMultiLines; ++n) {
    Line& l = L(n);
    ConnectHandler(l.date, &QLineEdit::editingFinished, this, [this, n] { EdDateExit(n); });
    ConnectHandler(l.details, &QLineEdit::editingFinished, this, [this, n] { EdDetailsExit(n); });
    if (n == 1) continue;
    ConnectHandler(l.tick, &QCheckBox::toggled, this, [this, n] { CBClick(n); });
    ConnectHandler(l.copy, &QPushButton::clicked, this, [this, n] { BCopyDetailsClick(n); });
  }
  // FormCreate runs last, after every widget exists and every handler is connected.
  RunHandler([this] { FormCreate(); });
}

QWidget* TMultiEntryForm::MakeLine(int n) {
  Line& l = L(n);
  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  QWidget* holder = row;
  if (n == 1) {
    rowLayout->addSpacing(kTickWidth + kCopyWidth + rowLayout->spacing());
  } else {
    l.tick = ui::MakeCheck(row, Numbered("CB", n).constData(), QString());
    l.tick->setFixedWidth(kTickWidth);
    rowLayout->addWidget(l.tick);
    l.panel = new QWidget(row);
    l.panel->setObjectName(QString::fromLatin1(Numbered("PanLine", n)));
    rowLayout->addWidget(l.panel);
    holder = l.panel;
  }
  auto* fields = n == 1 ? rowLayout : new QHBoxLayout(holder);
  fields->setContentsMargins(0, 0, 0, 0);
  if (n > 1) {
    l.copy = ui::MakeButton(holder, Numbered("B", n - 1).append("to").append(QByteArray::number(n)).constData(), "V");
    l.copy->setFixedWidth(kCopyWidth);
    fields->addWidget(l.copy);
  }
  l.date = ui::MakeEdit(holder, (n == 1 ? QByteArray("EDDate1") : Numbered("EdDate", n)).constData(), 12);
  ui::AddCalendar(l.date);
  l.cheque = ui::MakeEdit(holder, Numbered("EdCheqNum", n).constData(), 10);
  l.details = ui::MakeEdit(holder, Numbered("EdDetails", n).constData(), 45);
  l.details->setToolTip("Enter details or short code");
  l.code = ui::MakeList(holder, Numbered("CBCode", n).constData());
  l.amount = ui::MakeEdit(holder, Numbered("EdAmount", n).constData(), 14);
  // The date field uses the same width as the "Date" caption in the constructor, so the columns
  // stay aligned.
  const int dateWidth = DateFieldWidth(this);
  for (const auto& [w, width] : {std::pair<QWidget*, int>{l.date, dateWidth}, {l.cheque, kChequeWidth},
                                 {l.details, kDetailsWidth}, {l.code, kCodeWidth}, {l.amount, kAmountWidth}}) {
    w->setFixedWidth(width);
    fields->addWidget(w);
  }
  if (n > 1) rowLayout->addStretch();
  else fields->addStretch();
  return row;
}

// An empty function leaves "Find by Card Number" disabled, and BbyNumberClick then does nothing.
void TMultiEntryForm::SetCardSearch(CardSearch search) {
  cardSearch_ = std::move(search);
  byNumber_->setEnabled(static_cast<bool>(cardSearch_));
}

// The mode is read from the list text each time, so it always matches the current selection of
// `type_`.
bool TMultiEntryForm::Deposits() const { return type_->currentText() == kMultiDeposits; }

void TMultiEntryForm::FormCreate() {
  for (int n = 2; n <= kMultiLines; ++n) L(n).panel->hide();
  Fill(accName_, rules_.Accounts());
  const TDateTime today = data::Today();
  for (Line& l : lines_) {
    // Every line starts with today's cost codes and no previous selection, using the mode that
    // `type_` holds at this point (withdrawals).
    Fill(l.code, rules_.CostCodes(today, QString(), Deposits()));
    l.date->setText(rules_.TodayText());
  }
  // CBTypeChange fills the transaction types and selects each line's default cost code before the
  // account refresh sets the enabled state.
  CBTypeChange();
  // Shows bank and currency, and settles the cost code lists of a foreign
  // default account.
  CBAccNameChange();
}

// Only the selection of the cost code lists changes here, not their entries. A default code
// missing from a list leaves that list's current entry selected.
void TMultiEntryForm::CBTypeChange() {
  Fill(tranType_, rules_.TranTypes(Deposits()));
  const QString code = rules_.LineCostCode(Deposits(), rules_.Account(Chosen(accName_)));
  for (Line& l : lines_) SelectText(l.code, code);
}

void TMultiEntryForm::CBAccNameChange() {
  const AccountFacts a = rules_.Account(Chosen(accName_));
  bank_->setText(a.bank);
  moneyType_->setText(MultiEntryForm::MoneyTypeText(a));
  // When no account is chosen or the name is not found, the account counts as home currency and
  // the cost code lists stay enabled. A foreign account disables them but still moves their
  // selection.
  const bool home = !a.found || a.homeCurrency;
  const QString code = rules_.LineCostCode(Deposits(), a);
  for (Line& l : lines_) {
    l.code->setEnabled(home);
    SelectText(l.code, code);
  }
}

void TMultiEntryForm::BbyNumberClick() {
  if (!cardSearch_) return;
  // Selecting the search result changes the account list without its activated signal, so the
  // account refresh is called directly.
  SelectCardSearchResult(dc_, accName_, cardSearch_());
  CBAccNameChange();
}

// Hiding a panel keeps its fields' text; BokClick sends an unticked line with ticked set to false.
void TMultiEntryForm::CBClick(int n) { L(n).panel->setVisible(L(n).tick->isChecked()); }

// Copies the details of line n-1 and needs n of at least 2, as only those lines have a "V" button.
void TMultiEntryForm::BCopyDetailsClick(int n) { L(n).details->setText(L(n - 1).details->text()); }

void TMultiEntryForm::EdDateExit(int n) {
  QLineEdit* edit = L(n).date;
  // A rejected date keeps the focus and leaves the line's cost codes as they were.
  if (!rules_.chkdate(edit->text())) {
    edit->setFocus();
    return;
  }
  // Dereferences the parse of the trimmed text and so relies on chkdate accepting only text that
  // ShortTextToDate can read.
  RefreshCostCodes(n, *ShortTextToDate(edit->text().trimmed()));
}

void TMultiEntryForm::RefreshCostCodes(int n, TDateTime date) {
  QComboBox* list = L(n).code;
  // The current choice goes to CostCodes along with the date, so the refilled list can keep it.
  Fill(list, rules_.CostCodes(date, Chosen(list), Deposits()));
}

void TMultiEntryForm::EdDetailsExit(int n) { FastDetails(n, L(n).details->text()); }

void TMultiEntryForm::FastDetails(int n, const QString& text) {
  L(n).details->setText(text);
  // The details text is set first so that DetailsFieldExit works on the given text and can update
  // the line's cost code list.
  DetailsFieldExit(dc_, L(n).details, L(n).code);
}

void TMultiEntryForm::BokClick() {
  processing_->show();
  // Repaints at once so the label appears while the work below runs.
  processing_->repaint();  // the checks and postings run before the next paint
  MultiEntryInput in;
  in.account = Chosen(accName_);
  in.deposits = Deposits();
  in.tranType = Chosen(tranType_);
  for (int n = 1; n <= kMultiLines; ++n) {
    const Line& l = L(n);
    MultiLineInput& line = in.lines[static_cast<size_t>(n - 1)];
    line.ticked = n == 1 || l.tick->isChecked();
    line.dateText = l.date->text();
    line.chequeNum = l.cheque->text();
    line.details = l.details->text();
    line.costCode = Chosen(l.code);
    line.amountText = l.amount->text();
    // Red marks from an earlier attempt are cleared before the checks, so only a new failure ends
    // up marked.
    MarkRed(l.date, false);
    MarkRed(l.amount, false);
  }
  MultiEntryHooks hooks;
  hooks.processed = [this] { processing_->hide(); };
  hooks.showReport = reportWindow;
  const MultiEntryOutcome r = rules_.Ok(in, hooks);
  // Hidden again here as well as in the processed hook, so the label goes away on every path out
  // of Ok.
  processing_->hide();
  if (!r.posted) {
    if (r.field == EntryField::Account) {
      accName_->setFocus();
    } else if (r.line >= 1) {
      const Line& l = L(r.line);
      // A field that is not in this map, such as the cost code, makes FocusField return without
      // moving the focus.
      FocusField({{EntryField::Date, l.date}, {EntryField::Amount, l.amount}, {EntryField::Details, l.details}},
                 r.field, r.markRed);
    }
    return;
  }
  accept();
}

}  // namespace lark::ledger
