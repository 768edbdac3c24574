// The rules of the login window: the guard row that ties the users table to
// this data set's settings, the look-up of the login ID without regard to
// case and the check of the password as typed.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "services/src/users/notice.h"

namespace lark {
struct RunContext;
}
namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr const char* kLoginFailed = "fail";

struct LoginAttempt {
  enum class Outcome {
    Stay,      // wrong login ID or password: the window stays open
    LoggedIn,  // the window closes; result holds the user's level
    Refused,   // the users table belongs to another data set: the window closes with "fail"
  };
  Outcome outcome = Outcome::Stay;
  std::optional<Notice> notice;
  QString result = kLoginFailed;
  bool securityQuestionMissing = false;
};

class Login {
 public:
  // A data set the run opened read-only gets no guard row and no mark of
  // the active user.
  Login(data::TDM& dm, const RunContext& run);

  // One press of "Login". The version-5 table password is added to the
  // session's password list first, at every attempt. On the first login of a
  // data set the time stamp of now is stored as "Passfile" and as the guard
  // row; later logins compare the two.
  LoginAttempt Attempt(const QString& userName, const QString& password, const QDateTime& now);

  // now in the locale's short date and long time format (without a time
  // zone), cut to what the settings table's text field holds.
  static QString Stamp(const QDateTime& now, const QLocale& locale = QLocale());

 private:
  data::TDM& dm_;
  bool readOnly_;
};

}  // namespace lark::services
