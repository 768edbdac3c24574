/*
 * Deletes a closed account through AccountDeleting. Before work starts, the dialog hides its
 * buttons and shows a progress bar that the deletion advances stage by stage. Once the outcome is
 * shown, the dialog ends accepted or rejected.
 */
#include "ledger/ui/accounts/account_deleting.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

using namespace accounts_ui;

TDelAccForm::TDelAccForm(data::TDM& dm, data::Tdc& dc, QWidget* parent) : QDialog(parent), rules_(dm, dc) {
  setObjectName("DelAccForm");
  setWindowTitle("Delete Account");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Label(this, "LabSelect", "Select Account to Delete"));
  accName_ = List(this, "AccName");
  accName_->addItems(rules_.ClosedAccounts());
  accName_->setCurrentIndex(accName_->count() > 0 ? 0 : -1);
  outer->addWidget(accName_);
  deleting_ = Label(this, "LabDeleting", "Deleting Account");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar");
  // The range matches the stage numbers the deletion reports through its callback, so the final
  // stage fills the bar.
  progress_->setRange(0, AccountDeleting::kStages);
  progress_->setValue(0);
  // Both stay hidden until a deletion starts.
  deleting_->hide();
  progress_->hide();
  outer->addWidget(deleting_);
  outer->addWidget(progress_);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BDelete", "Delete Account", "BCancel", "Cancel", false});
  // Return never deletes: it cancels.
  buttons.cancel->setDefault(true);
  delete_ = buttons.accept;
  cancel_ = buttons.cancel;
  ConnectHandler(delete_, &QPushButton::clicked, this, &TDelAccForm::BDeleteClick);
}

void TDelAccForm::BDeleteClick() {
  // A no answer ends the whole dialog, not just the question.
  if (WarnYesNo("Are you sure?") != Answer::Yes) {
    InfoBox("Delete Aborted");
    reject();
    return;
  }
  // The buttons are hidden so the deletion can be neither started again nor cancelled while it
  // runs.
  delete_->hide();
  cancel_->hide();
  deleting_->show();
  progress_->show();
  const AccountOutcome out = rules_.Delete(Chosen(accName_), [this](int stage) {
    progress_->setValue(stage);
    // Deletion runs on this thread. Processing events without user input repaints the bar between
    // stages while clicks and keys stay out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  Show(out);
  // The dialog closes after either outcome, unlike Close Account, which stays open on failure.
  if (out.ok)
    accept();
  else
    reject();
}

}  // namespace lark::ledger
