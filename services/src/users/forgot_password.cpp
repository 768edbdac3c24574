/*
 * Takes a forgotten password through three calls: DisplayQuestion shows the stored question, and
 * SubmitAnswer records in answered_ and hasAnswered_ which user answered right. ChangePassword
 * takes no login ID and writes the new password to that recorded user.
 */
#include "services/src/users/forgot_password.h"

#include "data/src/secure_table.h"

namespace lark::services {
namespace {

// The guard row has no question to answer.
std::optional<data::UserRow> FindRealUser(data::TDM& dm, const QString& loginId) {
  if (data::IsGuardUser(loginId)) return std::nullopt;
  return data::FindUser(dm, loginId);
}

}  // namespace

ForgotPassword::Question ForgotPassword::DisplayQuestion(const QString& loginId) {
  if (loginId.trimmed().isEmpty()) return {Warning("Please type in your username"), {}};
  const std::optional<data::UserRow> user = FindRealUser(dm_, loginId);
  if (!user) return {Warning("Login ID not found"), {}};
  return {std::nullopt, user->question};
}

ForgotPassword::AnswerCheck ForgotPassword::SubmitAnswer(const QString& loginId, const QString& answer) {
  // Only a blank answer or a missing user lets the user try again; a wrong answer ends the program
  // at once.
  if (answer.trimmed().isEmpty()) return {AnswerOutcome::Stay, Warning("Please give your answer")};
  const std::optional<data::UserRow> user = FindRealUser(dm_, loginId);
  if (!user) return {AnswerOutcome::Stay, Warning("Database Error has occurred in module login security question")};
  if (!data::AnswerMatches(*user, answer)) return {AnswerOutcome::EndProgram, Error("Incorrect Answer given")};
  // The stored user name is kept rather than the typed login ID, so the password is later set on
  // the row that was matched.
  answered_ = user->userName;
  hasAnswered_ = true;
  return {AnswerOutcome::Right, std::nullopt};
}

ForgotPassword::Change ForgotPassword::ChangePassword(const QString& newPasswordIn, const QString& confirmIn) {
  const QString newPassword = newPasswordIn.trimmed();
  const QString confirm = confirmIn.trimmed();
  if (!hasAnswered_) return {false, Warning("Please give your answer"), Field::None};
  if (newPassword.isEmpty()) return {false, Warning("Please enter your new password"), Field::NewPassword};
  if (confirm.isEmpty()) return {false, Warning("Please retype your password"), Field::Confirm};
  // The length is checked after trimming: "abc " becomes "abc", three characters, and is refused
  // as too short.
  if (newPassword.size() < 4) return {false, Warning("Your Password is too short"), Field::NewPassword};
  if (newPassword != confirm) return {false, Warning("Passwords do not match"), Field::Confirm};
  // A false return from SetPassword is reported as database error 2 with no field to focus.
  if (!data::SetPassword(dm_, answered_, newPassword))
    return {false, Warning("Database Error 2 has occurred in module login security question"), Field::None};
  return {true,
          Info("Your password has been changed. You will now be returned to the login screen to login with your "
               "new password"),
          Field::None};
}

}  // namespace lark::services
