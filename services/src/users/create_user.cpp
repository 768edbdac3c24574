/*
 * Runs the create-user checks in order, returning the first failure as a warning with the field to
 * focus, and appends the user only when every check passes.
 */
#include "services/src/users/create_user.h"

namespace lark::services {

CreateUser::Result CreateUser::Create(const data::NewUser& user, const QString& reentered) {
  // Every refusal is a warning; a created user gets no notice at all.
  auto refuse = [](const char* text, Field focus) { return Result{false, Warning(text), focus}; };
  if (user.userName.trimmed().isEmpty()) return refuse("Please give a username", Field::UserName);
  if (user.password.isEmpty()) return refuse("You must give a password", Field::Password);
  // A mismatch focuses the password field, not the re-entered one.
  if (user.password != reentered)
    return refuse("Passwords do not match - Please re-enter passwords", Field::Password);
  if (user.question.trimmed().isEmpty()) return refuse("Please enter a security question", Field::Question);
  if (user.answer.trimmed().isEmpty()) return refuse("Please enter a security answer", Field::Answer);
  // The guard row's login ID counts as taken even before the first login.
  if (data::IsGuardUser(user.userName.trimmed()) || data::FindUser(dm_, user.userName))
    return refuse("User Already exists", Field::UserName);
  data::AppendUser(dm_, user);
  return {true, std::nullopt, Field::None};
}

}  // namespace lark::services
