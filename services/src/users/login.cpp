#include "services/src/users/login.h"

#include "common/qt/locale_format.h"
#include "common/qt/run_context.h"
#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/schema_catalogue.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"

namespace lark::services {
namespace {

constexpr char kPassfileKey[] = "Passfile";
const char* const kInvalid = "Invalid username / password entered";

// The width of TSystem.Data: a longer stamp would be stored cut short and
// never match the guard row again.
int StampWidth() {
  const data::TableDef* t = data::FindTable("TSystem");
  const data::FieldDef* f = t ? data::FindField(*t, "Data") : nullptr;
  return f ? f->size : 25;
}

}  // namespace

QString Login::Stamp(const QDateTime& now, const QLocale& locale) {
  QString time = locale.timeFormat(QLocale::LongFormat);
  time.remove(QLatin1Char('t'));
  const QDate d = now.date();
  const QString text =
      DateToShortText(EncodeDate(d.year(), d.month(), d.day()).value_or(0), locale) + ' ' +
      now.time().toString(time.trimmed());
  return text.left(StampWidth());
}

Login::Login(data::TDM& dm, const RunContext& run) : dm_(dm), readOnly_(run.dataSetReadOnly) {}

LoginAttempt Login::Attempt(const QString& userName, const QString& password, const QDateTime& now) {
  LoginAttempt r;
  const QString stamp = Stamp(now);

  if (settingsDB::KeyExists(dm_, kPassfileKey)) {
    const QString stored = settingsDB::GetText(dm_, kPassfileKey);
    const std::optional<QString> guard = data::GuardStamp(dm_);
    if (!guard || *guard != stored) {
      r.outcome = LoginAttempt::Outcome::Refused;
      r.notice = Error("Database File Error - Unable to login");
      return r;
    }
  } else if (!readOnly_) {
    settingsDB::SetText(dm_, kPassfileKey, stamp);
    data::AppendGuardRow(dm_, stamp);
  }

  // The guard row is no user; its stamp is no password.
  const std::optional<data::UserRow> user =
      data::IsGuardUser(userName) ? std::nullopt : data::FindUser(dm_, userName);
  if (!user || !data::PasswordMatches(*user, password)) {
    r.notice = Error(kInvalid);
    return r;
  }
  r.outcome = LoginAttempt::Outcome::LoggedIn;
  r.result = user->level;
  r.securityQuestionMissing = user->answerHash.trimmed().isEmpty();
  // A data set opened read-only is not written; the flag is only a record.
  if (!readOnly_) data::MarkActive(dm_, user->userName);
  return r;
}

}  // namespace lark::services
