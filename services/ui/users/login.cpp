/*
 * Runs the login dialog. Login passes the typed ID, the password and the current time to the Login
 * rules object. It records the returned level and the missing-question flag, then accepts or
 * rejects as the outcome says, or otherwise stays open. Cancel, and a wrong answer in the
 * forgotten-password window, leave the result at the failure value.
 */
#include "services/ui/users/login.h"

#include <QDateTime>
#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/ui/users/end_program.h"
#include "services/ui/users/forgot_password.h"

namespace lark {

using namespace ui;
using users_ui::EndProgramOf;

TLoginForm::TLoginForm(data::TDM& dm, const RunContext& run, QWidget* parent)
    : QDialog(parent), dm_(dm), login_(dm, run) {
  setObjectName("LoginForm");
  setWindowTitle("Please Login");
  endProgram = EndProgramOf(this);
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  username_ = MakeEdit(this, "username", 14);
  password_ = MakeEdit(this, "password", 24, true);
  form->addRow("Login ID", username_);
  form->addRow("Password", password_);
  outer->addLayout(form);
  outer->addWidget(MakeLabel(this, "LabCaseNote", "Passwords are now case sensitive"));
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BLogin", "Login", "BCancel", "Cancel", true, /*cancelRejects=*/false});
  auto* forgot = MakeButton(this, "BForgotPass", "Forgotten Password");
  buttons.row->insertWidget(0, forgot);
  // Tab follows the line from its left.
  QWidget::setTabOrder(forgot, buttons.accept);
  QWidget::setTabOrder(buttons.accept, buttons.cancel);
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TLoginForm::BLoginClick);
  ConnectHandler(buttons.cancel, &QPushButton::clicked, this, &TLoginForm::BCancelClick);
  ConnectHandler(forgot, &QPushButton::clicked, this, &TLoginForm::BForgotPassClick);
}

QString TLoginForm::UserName() const { return username_->text(); }

void TLoginForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The result is reset on every show, so a level from an earlier exec() is never read back after
  // the window closes by Escape or the close button.
  result_ = services::kLoginFailed;
  username_->setFocus();
}

void TLoginForm::BLoginClick() {
  const services::LoginAttempt a = login_.Attempt(username_->text(), password_->text(), QDateTime::currentDateTime());
  result_ = a.result;
  securityQuestionMissing_ = a.securityQuestionMissing;
  services::Show(a.notice);
  if (a.outcome == services::LoginAttempt::Outcome::LoggedIn) accept();
  else if (a.outcome == services::LoginAttempt::Outcome::Refused) reject();
}

void TLoginForm::BCancelClick() {
  result_ = services::kLoginFailed;
  reject();
}

void TLoginForm::BForgotPassClick() {
  TForgotPassForm f(dm_, this);
  bool ended = false;
  // This replaces the sub-window's default so that it only closes itself. This window then records
  // the failure and rejects before running its own endProgram.
  f.endProgram = [&] {
    ended = true;
    f.reject();
  };
  f.exec();
  if (!ended) return;
  // Start-up ends on a login that failed; the program ends as well.
  result_ = services::kLoginFailed;
  reject();
  if (endProgram) endProgram();
}

}  // namespace lark
