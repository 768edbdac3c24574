/*
 * Works through the pending foreign transactions held by ForeignPosting, one row at a time. The
 * navigation group shows the current row read-only, with Previous, Next, Post to Account, Delete
 * and Close. Post to Account locks the navigation and opens GroupPost, where the user enters the
 * home-currency amount, the actual date and the actual cost code. Post and Delete each return a
 * PendingOutcome, and After then keeps focus on a field, returns to the navigation, or closes the
 * dialog. The report produced after a posting goes through the replaceable reportWindow.
 */
#include "ledger/ui/currency/foreign_posting.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/ui/button_row.h"
#include "data/ui/date_field.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/memo_layout.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

using namespace entry_ui;

TPostForTranForm::TPostForTranForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, watch) {
  setObjectName("PostForTranForm");
  setWindowTitle("Post Foreign Transactions");
  setMinimumWidth(460);
  // By default the report is shown in the memo dialog over this window; tests can replace the
  // function and avoid the modal loop.
  reportWindow = [this](const QString& text) { Tdialogmemoform::ShowText(text, this); };

  auto* outer = new QVBoxLayout(this);
  navigation_ = new QGroupBox(this);
  navigation_->setObjectName("GroupNav");
  auto* shown = new QFormLayout(navigation_);
  // Makes a value label named `name` and a caption label named "Lab" plus that name; for example
  // "AccName" gives the caption label "LabAccName" with the text "Account".
  const auto row = [&](const char* name, const char* caption) {
    QLabel* value = ui::MakeLabel(navigation_, name);
    shown->addRow(ui::MakeLabel(navigation_, (QByteArray("Lab") + name).constData(), caption), value);
    return value;
  };
  accName_ = row("AccName", "Account");
  details_ = row("Details", "Details");
  tranDate_ = row("TranDate", "Date");
  tranType_ = row("TranType", "Type");
  costCode_ = row("CostCode", "Cost Code");
  currency_ = row("Currency", "Currency");
  deposWith_ = ui::MakeLabel(navigation_, "DeposWith");
  amount_ = ui::MakeLabel(navigation_, "Amount");
  // DeposWith acts as the caption for the amount, and ShowRow sets its text for each row.
  shown->addRow(deposWith_, amount_);
  previous_ = ui::MakeButton(navigation_, "Previous", "Previous");
  next_ = ui::MakeButton(navigation_, "Next", "Next");
  postBut_ = ui::MakeButton(navigation_, "PostBut", "Post to Account");
  deleteBut_ = ui::MakeButton(navigation_, "DeleteBut", "Delete");
  closeBut_ = ui::MakeButton(navigation_, "CloseBut", "Close");
  // Close is the default button, so Enter closes the dialog while the group is hidden.
  closeBut_->setDefault(true);
  auto* buttons = new QVBoxLayout();
  ui::AddButtonRow(buttons, {previous_, next_, postBut_, deleteBut_, closeBut_});
  shown->addRow(buttons);
  outer->addWidget(navigation_);

  groupPost_ = new QGroupBox(this);
  groupPost_->setObjectName("GroupPost");
  auto* post = new QFormLayout(groupPost_);
  homeAmount_ = ui::MakeEdit(groupPost_, "HomeAmount", 14);
  post->addRow(ui::MakeLabel(groupPost_, "LabHomeAmount", "Enter amount this equals when converted to home currency"));
  post->addRow(homeAmount_);
  actualDate_ = ui::MakeEdit(groupPost_, "EdActualDate", 12);
  ui::AddCalendar(actualDate_);
  post->addRow(ui::MakeLabel(groupPost_, "LabActualDate", "Actual Date"), actualDate_);
  cbCostCode_ = ui::MakeList(groupPost_, "CBCostCode");
  post->addRow(ui::MakeLabel(groupPost_, "LabActualCostCode", "Actual Cost Code"), cbCostCode_);
  auto* groupButtons = new QVBoxLayout();
  const ui::AcceptCancelButtons postButtons = ui::AddAcceptCancelRow(
      this, groupPost_, groupButtons, {"PostPostBut", "Post", "PostCancelBut", "Cancel", false, false});
  auto* postPost = postButtons.accept;
  auto* postCancel = postButtons.cancel;
  post->addRow(groupButtons);
  outer->addWidget(groupPost_);

  ConnectHandler(next_, &QPushButton::clicked, this, &TPostForTranForm::NextClick);
  ConnectHandler(previous_, &QPushButton::clicked, this, &TPostForTranForm::PreviousClick);
  ConnectHandler(postBut_, &QPushButton::clicked, this, &TPostForTranForm::PostButClick);
  ConnectHandler(deleteBut_, &QPushButton::clicked, this, &TPostForTranForm::DeleteButClick);
  ConnectHandler(closeBut_, &QPushButton::clicked, this, &TPostForTranForm::CloseButClick);
  ConnectHandler(homeAmount_, &QLineEdit::editingFinished, this, &TPostForTranForm::HomeAmountExit);
  ConnectHandler(actualDate_, &QLineEdit::editingFinished, this, &TPostForTranForm::EdActualDateExit);
  ConnectHandler(postPost, &QPushButton::clicked, this, &TPostForTranForm::PostPostButClick);
  ConnectHandler(postCancel, &QPushButton::clicked, this, &TPostForTranForm::PostCancelButClick);
  // FormCreate runs only after all handlers are connected.
  RunHandler([this] { FormCreate(); });
}

void TPostForTranForm::FormCreate() {
  // The dialog starts on the first pending row with the posting group hidden.
  rules_.First();
  groupPost_->hide();
  homeAmount_->setText("0");
  ShowRow();
}

void TPostForTranForm::ShowRow() {
  // With no pending rows, a default PendingDisplay blanks every label, and only Close stays
  // enabled.
  const bool any = !rules_.Empty();
  const PendingDisplay d = any ? rules_.Display() : PendingDisplay{};
  accName_->setText(d.account);
  details_->setText(d.details);
  tranDate_->setText(d.date);
  tranType_->setText(d.tranType);
  costCode_->setText(d.costCode);
  currency_->setText(d.currency);
  deposWith_->setText(d.deposWith);
  amount_->setText(d.amount);
  // The navigation is enabled again here because PostButClick disables it.
  navigation_->setEnabled(true);
  next_->setEnabled(any && rules_.CanNext());
  previous_->setEnabled(any && rules_.CanPrevious());
  postBut_->setEnabled(any);
  deleteBut_->setEnabled(any);
  closeBut_->setEnabled(true);
}

void TPostForTranForm::NextClick() {
  rules_.Next();
  ShowRow();
}

void TPostForTranForm::PreviousClick() {
  rules_.Previous();
  ShowRow();
}

void TPostForTranForm::FillCostCodes(TDateTime date, const QString& remembered) {
  Fill(cbCostCode_, rules_.CostCodes(date, remembered));
}

void TPostForTranForm::PostButClick() {
  if (rules_.Empty()) return;
  groupPost_->show();
  groupPost_->setEnabled(true);
  navigation_->setEnabled(false);
  // All five navigation buttons stay off while the group is open, so the current row cannot change
  // during a posting; ShowRow turns them back on.
  for (QPushButton* b : {next_, previous_, postBut_, deleteBut_, closeBut_}) b->setEnabled(false);
  homeAmount_->setFocus();
  const data::ForeignTransactionRow& row = rules_.Row();
  // The actual date defaults to the transaction's own date, and the cost codes are loaded for that
  // date with the row's cost code remembered.
  actualDate_->setText(DateToShortText(row.tranDate));
  MarkRed(actualDate_, false);
  FillCostCodes(row.tranDate, row.costCode);
}

void TPostForTranForm::HomeAmountExit() {
  const std::optional<Money> m = ReadAmount(homeAmount_->text());
  MarkRed(homeAmount_, !m);
  // An unreadable amount is marked red, keeps focus and aborts the handler, so the money
  // formatting below runs only for an amount that was read.
  if (!m) {
    homeAmount_->setFocus();
    Abort();
  }
  homeAmount_->setText(MoneyText(*m));
}

// The date exit reads the new date and reloads the cost codes for it, carrying over the current
// choice.
void TPostForTranForm::EdActualDateExit() { FillCostCodes(DateFieldExit(actualDate_), Chosen(cbCostCode_)); }

void TPostForTranForm::LeaveGroup() {
  groupPost_->hide();
  // The group is left with "0.00", whereas FormCreate starts it at "0".
  homeAmount_->setText("0.00");
  MarkRed(homeAmount_, false);
  ShowRow();
}

void TPostForTranForm::PostCancelButClick() { LeaveGroup(); }

void TPostForTranForm::After(const PendingOutcome& o) {
  // Stay keeps the group open and focuses the home amount or the date, whichever the outcome
  // names. ShowFirst returns to the navigation. Closed ends the dialog as accepted.
  switch (o.end) {
    case PendingEnd::Stay:
      FocusField({{EntryField::Amount, homeAmount_}, {EntryField::Date, actualDate_}}, o.field, o.markRed);
      return;
    case PendingEnd::ShowFirst:
      LeaveGroup();
      return;
    case PendingEnd::Closed:
      accept();
      return;
  }
}

void TPostForTranForm::PostPostButClick() {
  HomePostingHooks hooks;
  hooks.showReport = [this](const QString& text) {
    // reportWindow is checked when the report arrives, not when the hook is built, so clearing it
    // in a test suppresses the report.
    if (reportWindow) reportWindow(text);
  };
  After(rules_.Post({homeAmount_->text(), actualDate_->text(), Chosen(cbCostCode_)}, hooks));
}

void TPostForTranForm::DeleteButClick() {
  // There is nothing to delete when no pending rows are left.
  if (rules_.Empty()) return;
  After(rules_.Delete());
}

void TPostForTranForm::CloseButClick() { accept(); }

}  // namespace lark::ledger
