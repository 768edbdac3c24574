/*
 * Collects a new user's details and hands them to services::CreateUser (rules_), which decides
 * whether the user is created. The form shows the notice the rules return in every case and closes
 * only on success. Otherwise it moves focus to the field the rules name, and the entered values
 * stay in place so they can be corrected.
 */
#include "services/ui/createuserform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "services/ui/user_widgets.h"

namespace lark {

using namespace users_ui;

TCreateUserForm::TCreateUserForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("CreateUserForm");
  setWindowTitle("Create New User");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  userName_ = Edit(this, "EdUserName", 14);
  userName_->setToolTip("Username should be no more than 10 characters");
  password_ = Edit(this, "EdPassword", 10, true);
  password2_ = Edit(this, "EdPassword2", 10, true);
  // Passwords are compared exactly, at login as everywhere.
  for (QLineEdit* e : {password_, password2_})
    e->setToolTip("password can be up to 10 characters in length and is case sensitive");
  level_ = new QComboBox(this);
  level_->setObjectName("CBLevel");
  // The item text itself is what gets passed as the level, so the two strings must match what the
  // rules accept.
  level_->addItems({"norm", "admin"});
  level_->setCurrentIndex(0);
  question_ = Edit(this, "EdQuestion", 49);
  answer_ = Edit(this, "EdAnswer", 29);
  form->addRow("Login ID", userName_);
  form->addRow("Password", password_);
  form->addRow("Re-enter Password", password2_);
  form->addRow("Security Level", level_);
  form->addRow("Security Question", question_);
  form->addRow("Security Answer", answer_);
  outer->addLayout(form);
  auto* create = Button(this, "BCreateUser", "Create User");
  create->setDefault(true);
  auto* cancel = Button(this, "BCancel", "Cancel");
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(create);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  ConnectHandler(create, &QPushButton::clicked, this, &TCreateUserForm::BCreateUserClick);
  // Cancel rejects the dialog directly, and no rules run.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCreateUserForm::BCreateUserClick() {
  using Field = services::CreateUser::Field;
  // The values go in the order of NewUser's fields: name, password, level, question, answer.
  const data::NewUser user{userName_->text(), password_->text(), level_->currentText(), question_->text(),
                           answer_->text()};
  // The re-entered password is passed separately, so the rules decide how it is checked against
  // the first.
  const services::CreateUser::Result r = rules_.Create(user, password2_->text());
  // The notice is shown on both success and failure, before the dialog closes.
  services::Show(r.notice);
  if (r.created) return accept();
  switch (r.focus) {
    case Field::UserName: userName_->setFocus(); break;
    case Field::Password: password_->setFocus(); break;
    case Field::Reentered: password2_->setFocus(); break;
    case Field::Question: question_->setFocus(); break;
    case Field::Answer: answer_->setFocus(); break;
    // Field::None leaves focus where it was.
    case Field::None: break;
  }
}

}  // namespace lark
