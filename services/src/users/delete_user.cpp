/*
 * Offered is the single rule behind both the list of choices and the deletion, so the guard row
 * and the logged-in user can never be deleted.
 */
#include "services/src/users/delete_user.h"

#include "data/src/secure_table.h"

namespace lark::services {

bool DeleteUser::Offered(const QString& loginId) const {
  return !data::IsGuardUser(loginId) && loginId.compare(currentUser_, Qt::CaseInsensitive) != 0;
}

QStringList DeleteUser::Choices() const {
  QStringList r;
  for (const QString& name : data::UserNames(dm_))
    if (Offered(name)) r << name;
  return r;
}

Notice DeleteUser::Delete(const QString& loginId) {
  if (Offered(loginId) && data::DeleteUser(dm_, loginId)) return Info("User Deleted");
  return Error("Error Name not found");
}

}  // namespace lark::services
