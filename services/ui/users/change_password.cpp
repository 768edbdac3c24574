/*
 * Collects the login ID, the current password and the new password twice, and passes them to
 * ChangePassword::Change. The result carries a notice, whether the password was changed, and which
 * field should get focus. The dialog closes only on success; otherwise focus moves to the field
 * the rules named.
 */
#include "services/ui/users/change_password.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

using namespace ui;

TChangeUserForm::TChangeUserForm(data::TDM& dm, const QString& currentUser, QWidget* parent)
    : QDialog(parent), rules_(dm) {
  setObjectName("ChangeUserForm");
  setWindowTitle("Change Password");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  loginId_ = MakeEdit(this, "EdLoginID", 14);
  loginId_->setText(currentUser);
  current_ = MakeEdit(this, "EdCurrentPassword", 24, true);
  new_ = MakeEdit(this, "EdNewPassword", 24, true);
  retyped_ = MakeEdit(this, "EdRetypePassword", 24, true);
  form->addRow("Login ID", loginId_);
  form->addRow("Current Password", current_);
  form->addRow("New Password", new_);
  form->addRow("Re-Type New Password", retyped_);
  outer->addLayout(form);
  outer->addWidget(MakeLabel(this, "LabCaseNote", "Passwords are now case sensitive"));
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BChangePassword", "Change Password"});
  auto* change = buttons.accept;
  ConnectHandler(change, &QPushButton::clicked, this, &TChangeUserForm::BChangePasswordClick);
}

void TChangeUserForm::BChangePasswordClick() {
  using Field = services::ChangePassword::Field;
  // The current and retyped passwords are trimmed and written back into their fields before the
  // check; the new password is passed exactly as typed.
  current_->setText(current_->text().trimmed());
  retyped_->setText(retyped_->text().trimmed());
  const services::ChangePassword::Result r =
      rules_.Change(loginId_->text(), current_->text(), new_->text(), retyped_->text());
  services::Show(r.notice);
  if (r.changed) return accept();
  // Any other focus value leaves focus where it is.
  if (r.focus == Field::Current) current_->setFocus();
  else if (r.focus == Field::New) new_->setFocus();
  else if (r.focus == Field::Retyped) retyped_->setFocus();
}

}  // namespace lark
