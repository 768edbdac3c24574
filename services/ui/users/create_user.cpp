/*
 * Gathers a new user's login, password, level, question and answer into a data::NewUser.
 * CreateUser::Create checks and stores it, together with the re-entered password. The dialog
 * closes on success; otherwise the notice is shown and focus moves to the field the result names.
 */
#include "services/ui/users/create_user.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark {

using namespace ui;

TCreateUserForm::TCreateUserForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("CreateUserForm");
  setWindowTitle("Create New User");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  userName_ = MakeEdit(this, "EdUserName", 14);
  userName_->setToolTip("Username should be no more than 10 characters");
  password_ = MakeEdit(this, "EdPassword", 10, true);
  password2_ = MakeEdit(this, "EdPassword2", 10, true);
  // Passwords are compared exactly, at login as everywhere.
  for (QLineEdit* e : {password_, password2_})
    e->setToolTip("password can be up to 10 characters in length and is case sensitive");
  level_ = MakeList(this, "CBLevel");
  // The stored level is the visible item text, so only norm or admin can be chosen; norm is the
  // default.
  level_->addItems({"norm", "admin"});
  level_->setCurrentIndex(0);
  question_ = MakeEdit(this, "EdQuestion", 49);
  answer_ = MakeEdit(this, "EdAnswer", 29);
  form->addRow("Login ID", userName_);
  form->addRow("Password", password_);
  form->addRow("Re-enter Password", password2_);
  form->addRow("Security Level", level_);
  form->addRow("Security Question", question_);
  form->addRow("Security Answer", answer_);
  outer->addLayout(form);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BCreateUser", "Create User"});
  auto* create = buttons.accept;
  ConnectHandler(create, &QPushButton::clicked, this, &TCreateUserForm::BCreateUserClick);
}

void TCreateUserForm::BCreateUserClick() {
  using Field = services::CreateUser::Field;
  const data::NewUser user{userName_->text(), password_->text(), level_->currentText(), question_->text(),
                           answer_->text()};
  const services::CreateUser::Result r = rules_.Create(user, password2_->text());
  services::Show(r.notice);
  if (r.created) return accept();
  // Each Field value has its own case; Field::None moves no focus.
  switch (r.focus) {
    case Field::UserName: userName_->setFocus(); break;
    case Field::Password: password_->setFocus(); break;
    case Field::Reentered: password2_->setFocus(); break;
    case Field::Question: question_->setFocus(); break;
    case Field::Answer: answer_->setFocus(); break;
    case Field::None: break;
  }
}

}  // namespace lark
