/*
 * Keeps the security-question window's state across calls: Authenticate counts wrong passwords in
 * failures_ and sets authenticated_ once the password matches. ChangeDetails refuses everything
 * until that flag is set, then checks the question and answer and stores them for currentUser_.
 */
#include "services/src/users/change_question.h"

#include "data/src/secure_table.h"

namespace lark::services {

ChangeQuestion::Auth ChangeQuestion::Authenticate(const QString& typed) {
  const QString password = typed.trimmed();
  if (password.isEmpty()) return {AuthOutcome::Stay, Warning("Please enter your password"), {}};
  const std::optional<data::UserRow> user =
      data::IsGuardUser(currentUser_) ? std::nullopt : data::FindUser(dm_, currentUser_);
  if (!user) return {AuthOutcome::Stay, Error("Database error - current user not found"), {}};
  if (!data::PasswordMatches(*user, password)) {
    // The count is checked before it grows: wrong tries one to four raise failures_ from 0 to 4
    // and stay, so the fifth wrong try meets 4 >= 4 and ends the program.
    if (failures_ >= kFailuresAllowed)
      return {AuthOutcome::EndProgram, Error("Password entered incorrectly too many times. Program will shutdown"), {}};
    ++failures_;
    return {AuthOutcome::Stay, Error("Incorrect Password Entered - Please retry"), {}};
  }
  authenticated_ = true;
  return {AuthOutcome::Authenticated, std::nullopt, user->question};
}

ChangeQuestion::Result ChangeQuestion::ChangeDetails(const QString& question, const QString& answer) {
  if (!authenticated_) return {false, Warning("Please enter your password"), Field::None};
  if (question.trimmed().isEmpty()) return {false, Warning("Please enter a security question"), Field::Question};
  if (answer.trimmed().isEmpty()) return {false, Warning("Please enter a security answer"), Field::Answer};
  if (!data::SetQuestion(dm_, currentUser_, question, answer))
    return {false, Error("Database error - unable to set security question. No ID found"), Field::None};
  return {true, Info("Information Saved"), Field::None};
}

}  // namespace lark::services
