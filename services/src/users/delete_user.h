// The rules of the delete-user window: the login IDs that may be deleted
// (never the guard row, never the user who is logged in) and the deletion.
#pragma once

#include <QString>
#include <QStringList>

#include "services/src/users/notice.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr const char* kDeleteUserConfirm = "Delete User - Are you sure";

class DeleteUser {
 public:
  DeleteUser(data::TDM& dm, const QString& currentUser) : dm_(dm), currentUser_(currentUser) {}

  // Every login ID but the guard row's and the current user's, both compared
  // without regard to case as login IDs are found.
  QStringList Choices() const;
  // After the confirmation: "User Deleted" or "Error Name not found" (also
  // for a login ID that Choices leaves out).
  Notice Delete(const QString& loginId);

 private:
  bool Offered(const QString& loginId) const;
  data::TDM& dm_;
  QString currentUser_;
};

}  // namespace lark::services
