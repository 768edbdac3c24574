// The rules of the change-password window: a user's password is replaced
// when the current one is given right.
#pragma once

#include <QString>
#include <optional>

#include "services/src/users/notice.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

class ChangePassword {
 public:
  explicit ChangePassword(data::TDM& dm) : dm_(dm) {}

  enum class Field { None, Current, New, Retyped };
  struct Result {
    bool changed = false;
    std::optional<Notice> notice;
    Field focus = Field::None;
  };
  // "Change Password". The window trims the current and the re-typed
  // password in their fields before calling; they are trimmed here as well.
  Result Change(const QString& loginId, const QString& current, const QString& newPassword, const QString& retyped);

 private:
  data::TDM& dm_;
};

}  // namespace lark::services
