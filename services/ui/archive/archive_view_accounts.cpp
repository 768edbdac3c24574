/*
 * Shows one archived account at a time from a services::ArchiveAccountsView that this form owns.
 * Each navigation button moves the view's position and then calls ShowCurrent. ShowCurrent enables
 * the buttons from the view's CanGoBack and CanGoOn and copies the current account into read-only
 * fields. When the view is empty, the fields keep their empty starting text and only the buttons
 * are updated.
 */
#include "services/ui/archive/archive_view_accounts.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/src/archive/archive_view_accounts.h"

namespace lark {

using namespace ui;

// Box makes a read-only edit owned by this form, so the details can be selected but not changed.
QLineEdit* TArchiveViewAccountsForm::Box(const char* name) {
  QLineEdit* e = MakeEdit(this, name);
  e->setReadOnly(true);
  return e;
}

TArchiveViewAccountsForm::TArchiveViewAccountsForm(data::TDM& dm, QWidget* parent)
    : QDialog(parent), view_(std::make_unique<services::ArchiveAccountsView>(dm)) {
  setObjectName("ArchiveViewAccountsForm");
  setWindowTitle("Archive View - Accounts");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Viewing Archived Accounts"));
  auto* form = new QFormLayout();
  // The assignment inside addRow stores each field's pointer, which ShowCurrent uses later.
  form->addRow("Account Name", name_ = Box("EdName"));
  form->addRow("Friendly Name", friendly_ = Box("EdFriendlyName"));
  form->addRow("Sort Code", sortCode_ = Box("EdSortCode"));
  form->addRow("BIC", bic_ = Box("EdBIC"));
  form->addRow("Account Number", number_ = Box("EdNumorRoll"));
  form->addRow("Card Number", card_ = Box("EdCardNum"));
  form->addRow("Type", type_ = Box("EdTypeAC"));
  form->addRow("IBAN", iban_ = Box("EdIBAN"));
  form->addRow("Bank", bank_ = Box("EdBank"));
  form->addRow("Telephone", tel_ = Box("EdTel"));
  form->addRow("Address", street_ = Box("EdStreet"));
  // Empty labels stack the other address lines under the single "Address" label.
  form->addRow("", street2_ = Box("EdStreet2"));
  form->addRow("", town_ = Box("EdTown"));
  form->addRow("", county_ = Box("EdCounty"));
  form->addRow("", postCode_ = Box("EdPostCode"));
  form->addRow("Analysis Group", group_ = Box("EdInvestGroup"));
  comment_ = new QPlainTextEdit(this);
  comment_->setObjectName("MemComment");
  comment_->setReadOnly(true);
  form->addRow("Comments", comment_);
  outer->addLayout(form);
  BPrevious = MakeButton(this, "BPrevious", "Previous");
  BNext = MakeButton(this, "BNext", "Next");
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {close}, {BPrevious, BNext});
  ConnectHandler(BPrevious, &QPushButton::clicked, this, &TArchiveViewAccountsForm::BPreviousClick);
  ConnectHandler(BNext, &QPushButton::clicked, this, &TArchiveViewAccountsForm::BNextClick);
  ConnectHandler(close, &QPushButton::clicked, this, [this] { accept(); });
  // The first account is shown as soon as the form opens.
  ShowCurrent();
}

TArchiveViewAccountsForm::~TArchiveViewAccountsForm() = default;

void TArchiveViewAccountsForm::ShowCurrent() {
  // The buttons are set before the empty check, so they follow the view even when there is no
  // account to show.
  BPrevious->setEnabled(view_->CanGoBack());
  BNext->setEnabled(view_->CanGoOn());
  if (view_->Empty()) return;
  // The reference into the view is used at once, before any navigation can move it.
  const data::ArchivedAccount& a = view_->Current();
  name_->setText(a.name);
  friendly_->setText(a.friendlyName);
  sortCode_->setText(a.sortCode);
  bic_->setText(a.bic);
  number_->setText(a.numOrRoll);
  card_->setText(a.cardNum);
  type_->setText(a.typeAC);
  iban_->setText(a.iban);
  bank_->setText(a.bank);
  tel_->setText(a.tel);
  street_->setText(a.street);
  street2_->setText(a.street2);
  town_->setText(a.town);
  county_->setText(a.county);
  postCode_->setText(a.postCode);
  group_->setText(a.investGroup);
  comment_->setPlainText(a.comment);
}

void TArchiveViewAccountsForm::BPreviousClick() {
  // The view decides where Previous lands; ShowCurrent then redraws the fields and the button
  // states from that position.
  view_->Previous();
  ShowCurrent();
}

void TArchiveViewAccountsForm::BNextClick() {
  view_->Next();
  ShowCurrent();
}

}  // namespace lark
