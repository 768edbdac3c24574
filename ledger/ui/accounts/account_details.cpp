/*
 * Builds the account details panel: the account's fields and address in two columns with a
 * reminders box below. ShowAccount moves an account row into the widgets, Read returns them as raw
 * text for the account rules, and WriteBack and MarkFailure return normalised limits and failures
 * to the widgets. Reminder boxes grey their day or amount field and reset it while unticked.
 * SetEditable switches between viewing and editing, and ClearMarks removes the red failure marks;
 * ShowAccount clears them first.
 */
#include "ledger/ui/accounts/account_details.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "ledger/src/accounts/account_opening.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {
namespace {

using namespace accounts_ui;

// The comment box is cut to this many characters as the user types or pastes.
constexpr int kCommentLength = 200;
// The style MarkFailure gives a number field that failed, removed again by ClearMarks.
const char* const kRed = "QLineEdit { background-color: red; }";

// Upper case as typed, the cursor kept.
void UpperAsTyped(QLineEdit* e) {
  // textEdited fires only for user edits, not for setText, so the upper-casing does not trigger
  // itself again.
  ConnectHandler(e, &QLineEdit::textEdited, e, [e](const QString& text) {
    const int pos = e->cursorPosition();
    // setText would move the cursor to the end, so its position is saved and restored. Typing "a"
    // in the middle of "DE89" gives "DE8A9" with the cursor staying after the A.
    e->setText(text.toUpper());
    e->setCursorPosition(pos);
  });
}

// Greyed and holding `offValue` while its box is unticked.
void FollowBox(QLineEdit* field, bool ticked, const char* offValue) {
  // The off value is written before the field is greyed. A later Read therefore returns, for
  // example, "1" for an unticked statement day instead of whatever was last typed.
  if (!ticked) field->setText(offValue);
  field->setEnabled(ticked);
}

}  // namespace

AccountDetailsPanel::AccountDetailsPanel(const QStringList& types, QWidget* parent) : QWidget(parent) {
  setObjectName("PanDetails");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* left = new QFormLayout();
  auto* right = new QFormLayout();
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);

  type_ = List(this, "AccType");
  type_->addItems(types);
  friendlyName_ = Edit(this, "FriendlyName", 25);
  bank_ = Edit(this, "Bank", 30);
  sortCode_ = Edit(this, "SortCode", 12);
  sortCode_->setToolTip("Sort Code / Routing Number / BSB / Branch Number / Bank ID");
  accNum_ = Edit(this, "AccNum", 20);
  cardNum_ = Edit(this, "Cardnum", 20);
  bic_ = Edit(this, "BIC", 18);
  UpperAsTyped(bic_);
  iban_ = Edit(this, "IBAN", 30);
  UpperAsTyped(iban_);
  webSite_ = Edit(this, "WebSite", 100);
  group_ = List(this, "CBInvestGroup");
  group_->addItems(InvestGroups());
  fastPay_ = Check(this, "CBFastPay", "Faster Payments");
  creditLimit_ = Edit(this, "CreditLimit", 15);
  left->addRow("Type", type_);
  left->addRow("Friendly Name", friendlyName_);
  left->addRow("Bank", bank_);
  left->addRow("Sort Code", sortCode_);
  left->addRow("Account Num", accNum_);
  left->addRow("Card Number", cardNum_);
  left->addRow("BIC", bic_);
  left->addRow("IBAN", iban_);
  left->addRow("Web Site", webSite_);
  left->addRow("Analysis Group", group_);
  left->addRow(fastPay_);
  left->addRow("Credit Limit", creditLimit_);

  street1_ = Edit(this, "Street1", 35);
  street2_ = Edit(this, "Street2", 25);
  town_ = Edit(this, "Town", 25);
  county_ = Edit(this, "County", 25);
  postCode_ = Edit(this, "PostCode", 9);
  tel_ = Edit(this, "Tel", 14);
  comment_ = new QPlainTextEdit(this);
  comment_->setObjectName("Comment");
  comment_->setTabChangesFocus(true);
  // Cutting the text fires textChanged again, but the second call finds 200 characters or fewer
  // and changes nothing. A 250-character paste keeps its first 200.
  ConnectHandler(comment_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = comment_->toPlainText();
    if (text.size() > kCommentLength) comment_->setPlainText(text.left(kCommentLength));
  });
  right->addRow("Street1", street1_);
  right->addRow("Street2", street2_);
  right->addRow("Town", town_);
  right->addRow("County", county_);
  right->addRow("Post Code", postCode_);
  right->addRow("Tel", tel_);
  right->addRow("Comment", comment_);

  reminders_ = new QGroupBox("Reminders and Warnings", this);
  reminders_->setObjectName("PanReminders");
  auto* rl = new QGridLayout(reminders_);
  warnCreditLimit_ = Check(reminders_, "CBWarnCreditLimit", "Warn for over Credit Limit");
  warnNearLimit_ = Check(reminders_, "CBWarnNearLimit", "Warn if nearing Credit Limit");
  nearAmount_ = Edit(reminders_, "NearAmount", 10);
  warnOverdrawn_ = Check(reminders_, "CBWarnOverdrawn", "Warn if Overdrawn");
  statementDue_ = Check(reminders_, "CBStatementDue", "Remind when Statement Should Arrive");
  statementDay_ = Edit(reminders_, "StatementDay", 2);
  payDue_ = Check(reminders_, "CBPayDue", "Remind when Payment Due");
  dueDay_ = Edit(reminders_, "DueDay", 2);
  rl->addWidget(warnCreditLimit_, 0, 0);
  rl->addWidget(warnNearLimit_, 1, 0);
  rl->addWidget(Label(reminders_, "LabWithin", "Within"), 1, 1);
  rl->addWidget(nearAmount_, 1, 2);
  rl->addWidget(warnOverdrawn_, 2, 0);
  rl->addWidget(statementDue_, 3, 0);
  rl->addWidget(Label(reminders_, "LabStatementDay", "Statement Day"), 3, 1);
  rl->addWidget(statementDay_, 3, 2);
  rl->addWidget(payDue_, 4, 0);
  rl->addWidget(Label(reminders_, "LabDueDay", "Due Day"), 4, 1);
  rl->addWidget(dueDay_, 4, 2);
  // The reminders box sits on the second grid row and spans both columns under the two forms.
  grid->addWidget(reminders_, 1, 0, 1, 2);

  ConnectHandler(statementDue_, &QCheckBox::toggled, this, &AccountDetailsPanel::CBStatementDueClick);
  ConnectHandler(payDue_, &QCheckBox::toggled, this, &AccountDetailsPanel::CBPayDueClick);
  ConnectHandler(warnNearLimit_, &QCheckBox::toggled, this, &AccountDetailsPanel::CBWarnNearLimitClick);
  // Applies the greying to the initial unticked boxes, so the day fields start as "1" and the near
  // amount as "0", all disabled.
  CBStatementDueClick();
  CBPayDueClick();
  CBWarnNearLimitClick();
}

void AccountDetailsPanel::CBStatementDueClick() { FollowBox(statementDay_, statementDue_->isChecked(), "1"); }
void AccountDetailsPanel::CBPayDueClick() { FollowBox(dueDay_, payDue_->isChecked(), "1"); }
void AccountDetailsPanel::CBWarnNearLimitClick() { FollowBox(nearAmount_, warnNearLimit_->isChecked(), "0"); }

// Values are read as typed, with no parsing. Number fields stay text for the account rules to
// check, and greyed fields give their off values.
AccountDetailsInput AccountDetailsPanel::Read() const {
  AccountDetailsInput in;
  in.type = Chosen(type_);
  in.friendlyName = friendlyName_->text();
  in.bank = bank_->text();
  in.sortCode = sortCode_->text();
  in.accNum = accNum_->text();
  in.cardNum = cardNum_->text();
  in.bic = bic_->text();
  in.iban = iban_->text();
  in.street1 = street1_->text();
  in.street2 = street2_->text();
  in.town = town_->text();
  in.county = county_->text();
  in.postCode = postCode_->text();
  in.tel = tel_->text();
  in.comment = comment_->toPlainText();
  in.webSite = webSite_->text();
  in.investGroup = Chosen(group_);
  in.fastPay = fastPay_->isChecked();
  in.warnCreditLimit = warnCreditLimit_->isChecked();
  in.warnOverdrawn = warnOverdrawn_->isChecked();
  in.limits.remindStatement = statementDue_->isChecked();
  in.limits.statementDay = statementDay_->text();
  in.limits.remindPayment = payDue_->isChecked();
  in.limits.dueDay = dueDay_->text();
  in.limits.creditLimit = creditLimit_->text();
  in.limits.warnNearCreditLimit = warnNearLimit_->isChecked();
  in.limits.nearAmount = nearAmount_->text();
  return in;
}

// Only the three fields the rules may normalise are written back; the credit limit is left as
// typed.
void AccountDetailsPanel::WriteBack(const AccountLimitsInput& limits) {
  statementDay_->setText(limits.statementDay);
  dueDay_->setText(limits.dueDay);
  nearAmount_->setText(limits.nearAmount);
}

void AccountDetailsPanel::ShowAccount(const data::AccountRow& r) {
  // Cleared first, so a red mark from a failed save of the previous account does not carry over.
  ClearMarks();
  // findText gives -1 for a type that is not listed, which leaves the type list with no selection.
  type_->setCurrentIndex(type_->findText(r.typeAC.trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  // An account with no analysis group shows the first group of InvestGroups.
  const QString group = r.investGroup.trimmed().isEmpty() ? InvestGroups().front() : r.investGroup.trimmed();
  group_->setCurrentIndex(group_->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive));
  friendlyName_->setText(r.friendlyName);
  bank_->setText(r.bank);
  sortCode_->setText(r.sortCode);
  accNum_->setText(r.numOrRoll);
  cardNum_->setText(r.cardNum);
  bic_->setText(r.bic);
  iban_->setText(r.iban);
  street1_->setText(r.street1);
  street2_->setText(r.street2);
  town_->setText(r.town);
  county_->setText(r.county);
  postCode_->setText(r.postCode);
  tel_->setText(r.tel);
  comment_->setPlainText(r.comment);
  webSite_->setText(r.webSite);
  fastPay_->setChecked(r.fastPay);
  creditLimit_->setText(MoneyToLocaleText(r.creditLimit));
  warnCreditLimit_->setChecked(r.warnCreditLimit);
  warnOverdrawn_->setChecked(r.warnOverdrawn);
  // The boxes are set before the texts below, because toggling one runs FollowBox and would
  // overwrite its field with the off value. Setting them in this order lets the stored day and
  // amount win.
  warnNearLimit_->setChecked(r.warnNearCreditLimit);
  statementDue_->setChecked(r.warnStatementDue);
  payDue_->setChecked(r.warnPayDue);
  nearAmount_->setText(MoneyToLocaleText(r.nearAmount));
  statementDay_->setText(QString::number(r.statementDay));
  dueDay_->setText(QString::number(r.dueDay));
}

// Line edits become read-only, so they can still be selected and copied; the lists, the box and
// the reminders group are disabled instead.
void AccountDetailsPanel::SetEditable(bool on) {
  for (QLineEdit* e : {friendlyName_, bank_, sortCode_, accNum_, cardNum_, bic_, iban_, street1_, street2_, town_,
                       county_, postCode_, tel_, webSite_, creditLimit_})
    e->setReadOnly(!on);
  comment_->setReadOnly(!on);
  type_->setEnabled(on);
  group_->setEnabled(on);
  fastPay_->setEnabled(on);
  // Re-enabling the group does not re-enable a field FollowBox disabled itself, so unticked
  // reminders stay greyed.
  reminders_->setEnabled(on);
}

// Only these four fields are number fields; every other field gives nullptr.
QLineEdit* AccountDetailsPanel::NumberField(AccountField field) const {
  switch (field) {
    case AccountField::StatementDay: return statementDay_;
    case AccountField::DueDay: return dueDay_;
    case AccountField::CreditLimit: return creditLimit_;
    case AccountField::NearAmount: return nearAmount_;
    default: return nullptr;
  }
}

// Number fields are marked red and focused. Bank and Type are only focused, and any other field
// changes nothing.
void AccountDetailsPanel::MarkFailure(AccountField field) {
  if (QLineEdit* e = NumberField(field)) {
    e->setStyleSheet(kRed);
    e->setFocus();
  } else if (field == AccountField::Bank) {
    bank_->setFocus();
  } else if (field == AccountField::Type) {
    type_->setFocus();
  }
}

void AccountDetailsPanel::ClearMarks() {
  // An empty style sheet removes the red marking and restores the default look.
  for (QLineEdit* e : {statementDay_, dueDay_, creditLimit_, nearAmount_}) e->setStyleSheet({});
}

}  // namespace lark::ledger
