// The rules of the forgotten-password window: the user's security question,
// the check of the answer (trimmed, any case), and the new password, which
// is accepted only after the right answer for that same login ID.
#pragma once

#include <QString>
#include <optional>

#include "services/src/users/notice.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

class ForgotPassword {
 public:
  explicit ForgotPassword(data::TDM& dm) : dm_(dm) {}

  struct Question {
    std::optional<Notice> notice;  // set when no question is shown
    QString question;
  };
  // "Display Security Question".
  Question DisplayQuestion(const QString& loginId);

  enum class AnswerOutcome { Stay, Right, EndProgram };
  struct AnswerCheck {
    AnswerOutcome outcome = AnswerOutcome::Stay;
    std::optional<Notice> notice;
  };
  // "Submit Answer". A wrong answer ends the program.
  AnswerCheck SubmitAnswer(const QString& loginId, const QString& answer);

  enum class Field { None, NewPassword, Confirm };
  struct Change {
    bool changed = false;
    std::optional<Notice> notice;
    Field focus = Field::None;
  };
  // "Change Password": both texts are trimmed first.
  Change ChangePassword(const QString& newPassword, const QString& confirm);

 private:
  data::TDM& dm_;
  QString answered_;  // the login ID whose answer was right
  bool hasAnswered_ = false;
};

}  // namespace lark::services
