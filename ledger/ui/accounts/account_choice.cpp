/*
 * Runs the account chooser dialog. The list is filled from ChooserAccounts whenever the
 * closed-accounts box changes, and Search only accepts the dialog. The caller reads the result
 * through ChosenName after exec, and may preset the box or rename the button before showing it.
 */
#include "ledger/ui/accounts/account_choice.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/src/accounts/account_choice.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

TAccFindForm::TAccFindForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("AccFindForm");
  setWindowTitle("Find Account");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Label(this, "LabSelect", "Select Account"));
  accName_ = List(this, "AccName");
  outer->addWidget(accName_);
  showClosed_ = Check(this, "CBShowClosed", "Display closed accounts as well");
  outer->addWidget(showClosed_);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BSearch", "Search"});
  search_ = buttons.accept;

  ConnectHandler(showClosed_, &QCheckBox::toggled, this, &TAccFindForm::CBShowClosedClick);
  ConnectHandler(search_, &QPushButton::clicked, this, &TAccFindForm::BSearchClick);
  // Fills the list once at construction, because the toggled handler has not run yet.
  CBShowClosedClick();
}

void TAccFindForm::PresetClosed(bool includeClosed) {
  showClosed_->setChecked(includeClosed);
  showClosed_->hide();
  // setChecked emits toggled only when the state changes, so the list is refilled here explicitly.
  CBShowClosedClick();
}

void TAccFindForm::CBShowClosedClick() {
  // ChooserAccounts supplies both the names and the index to preselect. Refilling the list
  // therefore resets the selection to that index, not to the user's previous pick.
  const AccountChoice c = ChooserAccounts(dm_, showClosed_->isChecked());
  accName_->clear();
  accName_->addItems(c.names);
  accName_->setCurrentIndex(c.selected);
}

QString TAccFindForm::ChosenName() const { return Chosen(accName_); }

void TAccFindForm::SetSearchCaption(const QString& caption) { search_->setText(caption); }

// Only closes the dialog. Reading the chosen name is left to the caller.
void TAccFindForm::BSearchClick() { accept(); }

}  // namespace lark::ledger
