// The rules of the create-user window: the checks in their fixed order and
// the new user, stored with its password and answer hashed.
#pragma once

#include <QString>
#include <optional>

#include "data/src/secure_table.h"
#include "services/src/users/notice.h"

namespace lark::services {

class CreateUser {
 public:
  explicit CreateUser(data::TDM& dm) : dm_(dm) {}

  enum class Field { None, UserName, Password, Reentered, Question, Answer };
  struct Result {
    bool created = false;
    std::optional<Notice> notice;
    Field focus = Field::None;  // where the cursor goes after a failed check
  };
  // "Create User": user.level is "norm" or "admin".
  Result Create(const data::NewUser& user, const QString& reentered);

 private:
  data::TDM& dm_;
};

}  // namespace lark::services
