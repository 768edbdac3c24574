/*
 * Validates a password change in a fixed order, returning at the first failed check with its
 * notice and the field to focus; the new password is stored only once the current one matches the
 * stored user.
 */
#include "services/src/users/change_password.h"

#include "data/src/secure_table.h"

namespace lark::services {

ChangePassword::Result ChangePassword::Change(const QString& loginId, const QString& currentIn,
                                              const QString& newPassword, const QString& retypedIn) {
  const QString current = currentIn.trimmed();
  const QString retyped = retypedIn.trimmed();
  if (current.isEmpty()) return {false, Warning("Please enter current Password"), Field::Current};
  if (newPassword.isEmpty() || retyped.isEmpty())
    return {false, Warning("Please enter New Password"), newPassword.isEmpty() ? Field::New : Field::Retyped};
  // A mismatch puts focus back on the new password, not on the retyped one.
  if (newPassword != retyped)
    return {false, Warning("New Passwords were not the same - Please put retype new password"), Field::New};
  const std::optional<data::UserRow> user =
      data::IsGuardUser(loginId) ? std::nullopt : data::FindUser(dm_, loginId);
  if (!user) return {false, Error("Error - User Not found"), Field::None};
  if (!data::PasswordMatches(*user, current)) return {false, Error("Incorrect Current Password given"), Field::Current};
  data::SetPassword(dm_, user->userName, newPassword);
  return {true, Info("Password has been changed"), Field::None};
}

}  // namespace lark::services
