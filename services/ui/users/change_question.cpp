/*
 * Works in two stages. First ChangeQuestion::Authenticate checks the password, and only on success
 * does the hidden details panel appear with the stored question and an empty answer. Then
 * ChangeDetails checks and saves the new question and answer, and the window closes when they are
 * saved. An EndProgram outcome from authentication calls endProgram, which is set from
 * EndProgramOf by default.
 */
#include "services/ui/users/change_question.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/ui/users/end_program.h"

namespace lark {

using namespace ui;
using users_ui::EndProgramOf;

TChangeQuestionForm::TChangeQuestionForm(data::TDM& dm, const QString& currentUser, QWidget* parent)
    : QDialog(parent), rules_(dm, currentUser) {
  setObjectName("ChangeQuestionForm");
  setWindowTitle("Change Security Question and Answer");
  // endProgram is set before anything else, so it is never empty for a window built here; callers
  // may replace it afterwards.
  endProgram = EndProgramOf(this);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Change your security question and answer"));
  outer->addWidget(
      MakeLabel(this, "LabExtra", "For extra security please enter your password below and click authenticate"));
  password_ = MakeEdit(this, "EdPassword", 24, true);
  auto* auth = auth_ = MakeButton(this, "BAuthenticate", "Authenticate");
  // Authenticate starts as the default button, so Return in the password field authenticates.
  auth->setDefault(true);
  auto* pw = new QHBoxLayout();
  pw->addWidget(password_);
  pw->addWidget(auth);
  outer->addLayout(pw);

  panDetails_ = new QWidget(this);
  panDetails_->setObjectName("PanDetails");
  auto* form = new QFormLayout(panDetails_);
  question_ = MakeEdit(panDetails_, "EdQuestion", 49);
  answer_ = MakeEdit(panDetails_, "EdAnswer", 29);
  form->addRow("Security Question", question_);
  form->addRow("Security Answer", answer_);
  auto* change = change_ = MakeButton(panDetails_, "BChangeDetails", "Change Details");
  form->addRow(change);
  // The details stay hidden until authentication succeeds.
  panDetails_->hide();
  outer->addWidget(panDetails_);

  auto* cancel = MakeButton(this, "BCancel", "Cancel");
  ui::AddButtonRow(outer, {cancel});
  ConnectHandler(auth, &QPushButton::clicked, this, &TChangeQuestionForm::BAuthenticateClick);
  ConnectHandler(change, &QPushButton::clicked, this, &TChangeQuestionForm::BChangeDetailsClick);
  // Cancel goes straight to reject without calling the rules.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangeQuestionForm::BAuthenticateClick() {
  using Outcome = services::ChangeQuestion::AuthOutcome;
  const services::ChangeQuestion::Auth a = rules_.Authenticate(password_->text());
  services::Show(a.notice);
  if (a.outcome == Outcome::EndProgram) {
    // The call is guarded because a caller may have replaced endProgram with an empty function.
    if (endProgram) endProgram();
  } else if (a.outcome == Outcome::Authenticated) {
    password_->setEnabled(false);
    // Return now changes the details; authenticating again would wipe what
    // was just typed.
    auth_->setEnabled(false);
    auth_->setDefault(false);
    change_->setDefault(true);
    question_->setText(a.question);
    // The answer field is cleared on each successful authentication.
    answer_->clear();
    panDetails_->show();
    question_->setFocus();
  }
}

void TChangeQuestionForm::BChangeDetailsClick() {
  using Field = services::ChangeQuestion::Field;
  const services::ChangeQuestion::Result r = rules_.ChangeDetails(question_->text(), answer_->text());
  services::Show(r.notice);
  if (r.saved) return accept();
  // Any other focus value leaves focus unchanged, and the window stays open.
  if (r.focus == Field::Question) question_->setFocus();
  else if (r.focus == Field::Answer) answer_->setFocus();
}

}  // namespace lark
