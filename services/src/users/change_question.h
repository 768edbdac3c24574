// The rules of the security-question window: the current user proves the
// password first (the fifth wrong one since the window opened ends the
// program), then stores a new question and answer. The stored answer is a
// hash, so it is never shown.
#pragma once

#include <QString>
#include <optional>

#include "services/src/users/notice.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

class ChangeQuestion {
 public:
  ChangeQuestion(data::TDM& dm, const QString& currentUser) : dm_(dm), currentUser_(currentUser) {}

  enum class AuthOutcome { Stay, Authenticated, EndProgram };
  struct Auth {
    AuthOutcome outcome = AuthOutcome::Stay;
    std::optional<Notice> notice;
    QString question;  // the current question, once authenticated
  };
  // "Authenticate" with the typed password (trimmed).
  Auth Authenticate(const QString& password);

  enum class Field { None, Question, Answer };
  struct Result {
    bool saved = false;
    std::optional<Notice> notice;
    Field focus = Field::None;
  };
  // "Change Details"; refused until Authenticate succeeded.
  Result ChangeDetails(const QString& question, const QString& answer);

  int Failures() const { return failures_; }

 private:
  static constexpr int kFailuresAllowed = 4;
  data::TDM& dm_;
  QString currentUser_;
  int failures_ = 0;
  bool authenticated_ = false;
};

}  // namespace lark::services
