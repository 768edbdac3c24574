/*
 * Builds the administrators' delete-user dialog: a list filled from the DeleteUser rules object's
 * Choices, above a Delete User / Cancel row. Delete asks for a yes/no confirmation, passes the
 * selected login ID to the rules object, shows the notice it returns and closes the dialog as
 * accepted.
 */
#include "services/ui/users/delete_user.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

using namespace ui;

TDelUserForm::TDelUserForm(data::TDM& dm, const QString& currentUser, QWidget* parent)
    : QDialog(parent), rules_(dm, currentUser) {
  setObjectName("DelUserForm");
  setWindowTitle("Delete User");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabSelect", "Select Login ID to Delete"));
  users_ = new QListWidget(this);
  users_->setObjectName("LBUsers");
  users_->addItems(rules_.Choices());
  // The first row is preselected so that a delete without a click still names a user; an empty
  // list leaves no row selected.
  if (users_->count() > 0) users_->setCurrentRow(0);
  outer->addWidget(users_);
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BDeleteUser", "Delete User", "BCancel", "Cancel", false});
  // Return never deletes: it cancels.
  buttons.cancel->setDefault(true);
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TDelUserForm::BDeleteUserClick);
}

void TDelUserForm::BDeleteUserClick() {
  if (WarnYesNo(services::kDeleteUserConfirm) != Answer::Yes) return;
  const QListWidgetItem* item = users_->currentItem();
  // With no current item an empty QString is passed on, and the rules object decides what that
  // does.
  services::Show(rules_.Delete(item ? item->text() : QString()));
  accept();
}

}  // namespace lark
