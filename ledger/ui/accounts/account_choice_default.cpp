/*
 * Sets the account that account lists preselect. The list is filled once at construction with the
 * current default selected. Each press of the set button saves the choice and shows the outcome
 * but leaves the dialog open; only Close ends it.
 */
#include "ledger/ui/accounts/account_choice_default.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/src/accounts/account_choice.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

Tdefaultacform::Tdefaultacform(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("defaultacform");
  setWindowTitle("Set Default Account");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Label(this, "LabSelect", "Default Account"));
  accName_ = List(this, "AccName");
  // The list is not refreshed while the dialog is open, so accounts that change meanwhile appear
  // only when it is reopened.
  const AccountChoice c = DefaultAccountChoice(dm);
  accName_->addItems(c.names);
  accName_->setCurrentIndex(c.selected);
  outer->addWidget(accName_);
  auto* set = Button(this, "BSetDefault", "Set Default Account");
  set->setDefault(true);
  auto* close = Button(this, "BClose", "Close");
  ui::AddButtonRow(outer, {set, close});
  ConnectHandler(set, &QPushButton::clicked, this, &Tdefaultacform::BSetDefaultClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The outcome is shown whether or not saving succeeded, and the dialog stays open either way.
void Tdefaultacform::BSetDefaultClick() { Show(SetDefaultAccount(dm_, Chosen(accName_))); }

}  // namespace lark::ledger
