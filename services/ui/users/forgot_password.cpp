/*
 * Drives the forgotten-password dialog through three steps on two panels: a login ID and its
 * security question, then the answer, then a new password. Each step button passes the typed texts
 * to the ForgotPassword rules object and shows the notice it returns. Only on success does it
 * reveal the next step, lock the earlier fields, and move the default button and focus forward. An
 * answer that the rules mark as ending the program calls endProgram. The answer panel is a child
 * of the question panel, so hiding the question panel hides both.
 */
#include "services/ui/users/forgot_password.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/ui/users/end_program.h"

namespace lark {

using namespace ui;
using users_ui::EndProgramOf;

TForgotPassForm::TForgotPassForm(data::TDM& dm, QWidget* parent) : QDialog(parent), rules_(dm) {
  setObjectName("ForgotPassForm");
  setWindowTitle("New Password Request");
  // This is set before any other work so that a caller can replace it after construction.
  // BSubmitAnswerClick calls it only when it is non-empty.
  endProgram = EndProgramOf(this);
  auto* outer = new QVBoxLayout(this);

  // The security question.
  panQuestion_ = new QWidget(this);
  panQuestion_->setObjectName("PanQuestion");
  auto* ql = new QVBoxLayout(panQuestion_);
  auto* idRow = new QFormLayout();
  // As wide as a login ID can be.
  loginId_ = MakeEdit(panQuestion_, "EdLoginID", 14);
  idRow->addRow("Login ID", loginId_);
  ql->addLayout(idRow);
  display_ = MakeButton(panQuestion_, "BDisplayQuestion", "Display Security Question");
  // Return presses the button of the step in front of the user.
  display_->setDefault(true);
  ql->addWidget(display_);
  panAnswer_ = new QWidget(panQuestion_);
  panAnswer_->setObjectName("PanAnswer");
  auto* al = new QFormLayout(panAnswer_);
  question_ = MakeLabel(panAnswer_, "LabQuestion", QString());
  answer_ = MakeEdit(panAnswer_, "EdAnswer", 29);
  al->addRow("Security Question", question_);
  al->addRow("Answer", answer_);
  al->addRow(MakeLabel(panAnswer_, "LabWarning", "If you get your answer wrong the program will terminate"));
  submit_ = MakeButton(panAnswer_, "BSubmitAnswer", "Submit Answer");
  auto* submit = submit_;
  al->addRow(submit);
  // The answer step stays hidden until a question has been displayed.
  panAnswer_->hide();
  ql->addWidget(panAnswer_);
  outer->addWidget(panQuestion_);

  // The new password.
  panNewPassword_ = new QWidget(this);
  panNewPassword_->setObjectName("PanNewPassword");
  auto* nl = new QFormLayout(panNewPassword_);
  nl->addRow(MakeLabel(panNewPassword_, "LabEnterNew", "Please enter your new password below "));
  newPassword_ = MakeEdit(panNewPassword_, "EdNewPassword", 24, true);
  confirm_ = MakeEdit(panNewPassword_, "EdConfirmPassword", 24, true);
  nl->addRow("New Password", newPassword_);
  nl->addRow("Confirm Password", confirm_);
  nl->addRow(MakeLabel(panNewPassword_, "LabCaseNote", "Passwords are case sensitive"));
  change_ = MakeButton(panNewPassword_, "BChangePassword", "Change Password");
  auto* change = change_;
  nl->addRow(change);
  panNewPassword_->hide();
  outer->addWidget(panNewPassword_);

  auto* cancel = MakeButton(this, "BCancel", "Cancel");
  ui::AddButtonRow(outer, {cancel});

  ConnectHandler(display_, &QPushButton::clicked, this, &TForgotPassForm::BDisplayQuestionClick);
  ConnectHandler(submit, &QPushButton::clicked, this, &TForgotPassForm::BSubmitAnswerClick);
  ConnectHandler(change, &QPushButton::clicked, this, &TForgotPassForm::BChangePasswordClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TForgotPassForm::BDisplayQuestionClick() {
  const services::ForgotPassword::Question q = rules_.DisplayQuestion(loginId_->text());
  services::Show(q.notice);
  // Any notice stops here: the answer panel stays hidden and the login ID stays editable for
  // another try.
  if (q.notice) return;
  question_->setText(q.question);
  panAnswer_->show();
  // The ID is locked so that the answer is checked against the same login ID whose question is
  // shown.
  loginId_->setReadOnly(true);
  display_->setEnabled(false);
  submit_->setDefault(true);
  answer_->setFocus();
}

void TForgotPassForm::BSubmitAnswerClick() {
  const services::ForgotPassword::AnswerCheck a = rules_.SubmitAnswer(loginId_->text(), answer_->text());
  services::Show(a.notice);
  // An outcome other than EndProgram or Right leaves both panels as they are, so the answer can be
  // typed again.
  if (a.outcome == services::ForgotPassword::AnswerOutcome::EndProgram) {
    if (endProgram) endProgram();
  } else if (a.outcome == services::ForgotPassword::AnswerOutcome::Right) {
    panQuestion_->hide();
    panNewPassword_->show();
    change_->setDefault(true);
    newPassword_->setFocus();
  }
}

void TForgotPassForm::BChangePasswordClick() {
  // Blanks are trimmed in the fields themselves, so the user sees exactly the texts the rules
  // object checks.
  newPassword_->setText(newPassword_->text().trimmed());
  confirm_->setText(confirm_->text().trimmed());
  const services::ForgotPassword::Change c = rules_.ChangePassword(newPassword_->text(), confirm_->text());
  services::Show(c.notice);
  // Focus moves to the field the rules name. When they name neither field, focus stays where it
  // was.
  if (c.changed) accept();
  else if (c.focus == services::ForgotPassword::Field::NewPassword) newPassword_->setFocus();
  else if (c.focus == services::ForgotPassword::Field::Confirm) confirm_->setFocus();
}

}  // namespace lark
