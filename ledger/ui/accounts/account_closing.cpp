/*
 * Lets the user close an account. The AccountClosing rules supply the accounts that may be closed
 * and do the closing; the dialog only confirms, shows the outcome and closes on success. The rules
 * receive today's date once, when the dialog is built.
 */
#include "ledger/ui/accounts/account_closing.h"

#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/src/data_module.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

TAccFindCloseForm::TAccFindCloseForm(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, reminders, data::Today()) {
  setObjectName("AccFindCloseForm");
  setWindowTitle("Close Account");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Label(this, "LabOnlyZero", "You may only close accounts with a Balance of 0.00"));
  accName_ = List(this, "AccName");
  accName_->addItems(rules_.ClosableAccounts());
  // The first closable account is selected; with none, the index is -1 and nothing is chosen.
  accName_->setCurrentIndex(accName_->count() > 0 ? 0 : -1);
  outer->addWidget(accName_);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BCloseAccount", "Close Account", "BCancel", "Cancel", false});
  // Return never deletes: it cancels.
  buttons.cancel->setDefault(true);
  auto* closeAccount = buttons.accept;
  ConnectHandler(closeAccount, &QPushButton::clicked, this, &TAccFindCloseForm::BCloseAccountClick);
}

void TAccFindCloseForm::BCloseAccountClick() {
  // Answering no leaves the dialog open with nothing changed.
  if (ConfirmYesNo("Are You Sure ?") != Answer::Yes) return;
  const AccountOutcome out = rules_.Close(Chosen(accName_));
  Show(out);
  // On failure the dialog stays open after the message, so another account can be chosen.
  if (out.ok) accept();
}

}  // namespace lark::ledger
