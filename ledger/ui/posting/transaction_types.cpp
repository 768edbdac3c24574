/*
 * Lets the user add and delete transaction types through the TransactionTypes rules object
 * `rules_`. `types_` and the rows of `list_` are kept parallel, so a list row index is used
 * directly as the index into `types_`. Every add or delete changes both of them together, and only
 * after the rules report success. Selecting a row shows that type's In/Out value in a read-only
 * field.
 */
#include "ledger/ui/posting/transaction_types.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

TTranTypeForm::TTranTypeForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("TranTypeForm");
  setWindowTitle("Modify Transaction Types");
  auto* outer = new QVBoxLayout(this);

  auto* del = new QGroupBox("Delete Transaction Type", this);
  del->setObjectName("PanDelete");
  auto* dl = new QVBoxLayout(del);
  list_ = new QListWidget(del);
  list_->setObjectName("LBTypes");
  inOut_ = new QLineEdit(del);
  inOut_->setObjectName("EdInOut");
  inOut_->setReadOnly(true);
  auto* deleteType = Button(del, "BDeleteType", "Delete Type");
  dl->addWidget(list_);
  dl->addWidget(inOut_);
  dl->addWidget(deleteType);
  outer->addWidget(del);

  auto* add = new QGroupBox("Add Transaction Type", this);
  add->setObjectName("PanAdd");
  auto* al = new QFormLayout(add);
  newType_ = Edit(add, "EdNewType", 15);
  newInOut_ = List(add, "CBInOut");
  newInOut_->addItems({"In", "Out"});
  newInOut_->setCurrentIndex(0);
  auto* addType = Button(add, "BAddType", "Add Type");
  al->addRow("Name", newType_);
  al->addRow(newInOut_);
  al->addRow(addType);
  outer->addWidget(add);

  auto* close = Button(this, "BClose", "Close");
  close->setDefault(true);
  ui::AddButtonRow(outer, {close});

  ConnectHandler(addType, &QPushButton::clicked, this, &TTranTypeForm::BAddTypeClick);
  ConnectHandler(deleteType, &QPushButton::clicked, this, &TTranTypeForm::BDeleteTypeClick);
  ConnectHandler(list_, &QListWidget::currentRowChanged, this, &TTranTypeForm::LBTypesClick);
  // Close only rejects the dialog, because each add and delete has already gone through `rules_`.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  types_ = rules_.UserTypes();
  for (const TranTypeEntry& t : types_) list_->addItem(t.name);
  // An empty list leaves no row selected, and LBTypesClick then clears the In/Out field.
  list_->setCurrentRow(types_.empty() ? -1 : 0);
  LBTypesClick();
}

void TTranTypeForm::LBTypesClick() {
  const int row = list_->currentRow();
  // The bounds check also covers the -1 that `list_` reports when no row is selected.
  inOut_->setText(row >= 0 && row < static_cast<int>(types_.size()) ? types_[row].inOut : QString());
}

void TTranTypeForm::BAddTypeClick() {
  const QString name = newType_->text();
  const QString inOut = newInOut_->currentText();
  const AccountOutcome out = rules_.Add(name, inOut);
  // `types_` and `list_` both grow only on success, so they stay aligned; the outcome is shown
  // either way.
  if (out.ok) {
    types_.push_back({name, inOut});
    list_->addItem(name);
  }
  Show(out);
  // After a failure the name and In/Out choice are kept so the user can correct them.
  if (!out.ok) return;
  newType_->clear();
  newInOut_->setCurrentIndex(0);
}

void TTranTypeForm::BDeleteTypeClick() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(types_.size())) return;
  const QString name = types_[row].name;
  // Any answer other than Yes cancels the delete and leaves both lists unchanged.
  if (ConfirmYesNo(TransactionTypes::DeleteQuestion(name)) != Answer::Yes) {
    InfoBox("Delete Cancelled");
    return;
  }
  const AccountOutcome out = rules_.Delete(name);
  if (out.ok) {
    types_.erase(types_.begin() + row);
    // takeItem removes the row and hands over the item, so it is deleted here; the matching
    // `types_` entry was erased just before, at the same index.
    delete list_->takeItem(row);
  }
  Show(out);
  if (!out.ok) return;
  // After a delete the selection returns to the first row, or to none when the list is empty, and
  // the In/Out field is refreshed.
  list_->setCurrentRow(types_.empty() ? -1 : 0);
  LBTypesClick();
}

}  // namespace lark::ledger
