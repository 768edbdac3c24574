/*
 * Reads and writes TSecure rows through short-lived handles: each public call builds a
 * SecureTable, which opens its own copy of the data module's TSecure, locates the login ID without
 * regard to case, and closes when the call returns. Passwords and answers pass through Hash before
 * they are written and through Verify when they are checked, the answer first reduced by
 * AnswerKey. Changes to an existing user go through ChangeUser, which edits and posts the located
 * row. An exception before Post leaves the change unposted, and the handle cancels it when it goes
 * out of scope.
 */
#include "data/src/secure_table.h"

#include <stdexcept>
#include <string>

#include "common/qt/text_qt.h"
#include "common/src/password_hash.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using engine::TTblTable;

constexpr char kTable[] = "TSecure";
constexpr char kUserName[] = "Username";
constexpr char kPassword[] = "Password";
constexpr char kLevel[] = "AdminLevel";
constexpr char kActive[] = "Active";
constexpr char kQuestion[] = "Question";
constexpr char kAnswer[] = "Answer";

// A handle of its own on TSecure (see table_handle.h), open, with the
// look-up of a login ID and text access to the current row.
struct SecureTable {
  // h must be declared before t: t is bound to the handle's table in the constructor, so the
  // reverse order would bind it before the handle exists.
  TableHandle h;
  TTblTable& t;
  explicit SecureTable(TDM& dm) : h(dm, kTable), t(*h) { t.Open(); }
  bool Find(const QString& userName) {
    t.First();
    return t.Locate(kUserName, engine::TTblValue(QStringToWin1252(userName)), engine::loCaseInsensitive);
  }
  QString Text(const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); }
  void Set(const char* field, const QString& text) { t.FieldByName(field).SetAsString(QStringToWin1252(text)); }
  // A hash cut short by a narrow field would lock the user out for good.
  void SetHash(const char* field, const QString& hash) {
    engine::TTblField& f = t.FieldByName(field);
    // Throwing before anything is written leaves the appended or edited row unposted; the handle's
    // destructor then cancels it, so nothing half-written reaches the table.
    if (f.Size() < hash.size())
      throw std::runtime_error("TSecure." + std::string(field) + " holds " + std::to_string(f.Size()) +
                               " characters, too few for a password hash; the table needs its upgrade first");
    f.SetAsString(hash.toStdString());
  }
};

// This is the form an answer is hashed and checked in: " Blue Dog " becomes "blue dog", so typing
// "BLUE DOG" later still matches.
QString AnswerKey(const QString& answer) { return answer.trimmed().toLower(); }

QString Hash(const QString& secret) {
  return QString::fromLatin1(QByteArray::fromStdString(HashSecret(secret.toUtf8().toStdString())));
}

bool Verify(const QString& hash, const QString& secret) {
  return VerifySecret(hash.toLatin1().toStdString(), secret.toUtf8().toStdString());
}

// Runs change on the row of userName, in edit state, and posts it.
template <class F>
bool ChangeUser(TDM& dm, const QString& userName, F change) {
  SecureTable s(dm);
  if (!s.Find(userName)) return false;
  s.t.Edit();
  change(s);
  s.t.Post();
  return true;
}

}  // namespace

bool IsGuardUser(const QString& name) { return name.compare(kGuardUser, Qt::CaseInsensitive) == 0; }

QString PasswordHash(const QString& password) { return Hash(password); }

QString AnswerHash(const QString& answer) {
  const QString key = AnswerKey(answer);
  // A blank answer is stored as empty text rather than as a hash of the empty string, which is
  // what makes the user count as having no security question.
  return key.isEmpty() ? QString() : Hash(key);
}

bool PasswordMatches(const UserRow& user, const QString& typed) { return Verify(user.passwordHash, typed); }

bool AnswerMatches(const UserRow& user, const QString& typed) {
  const QString key = AnswerKey(typed);
  // A blank typed answer is turned down here, before any hash is checked.
  return !key.isEmpty() && Verify(user.answerHash, key);
}

void AppendUser(TDM& dm, const NewUser& user) {
  if (user.userName.trimmed().isEmpty()) throw std::invalid_argument("A user needs a login ID");
  // The trimmed name is tested, so " <lock> " is refused as well.
  if (IsGuardUser(user.userName.trimmed()))
    throw std::invalid_argument(std::string(kGuardUser) + " cannot be used as a login ID");
  // Hashing takes a moment; do it before the table is opened.
  const QString password = PasswordHash(user.password);
  const QString answer = AnswerHash(user.answer);
  SecureTable s(dm);
  s.t.Append();
  s.Set(kUserName, user.userName);
  s.SetHash(kPassword, password);
  s.Set(kLevel, user.level);
  s.t.FieldByName(kActive).SetAsBoolean(false);
  s.Set(kQuestion, user.question);
  s.SetHash(kAnswer, answer);
  s.t.Post();
}

std::optional<UserRow> FindUser(TDM& dm, const QString& userName) {
  SecureTable s(dm);
  if (!s.Find(userName)) return std::nullopt;
  UserRow r;
  r.userName = s.Text(kUserName);
  r.passwordHash = s.Text(kPassword);
  r.level = s.Text(kLevel);
  r.active = s.t.FieldByName(kActive).AsBoolean();
  r.question = s.Text(kQuestion);
  r.answerHash = s.Text(kAnswer);
  return r;
}

QStringList UserNames(TDM& dm) {
  SecureTable s(dm);
  QStringList names;
  for (s.t.First(); !s.t.Eof(); s.t.Next()) names << s.Text(kUserName);
  return names;
}

std::optional<QString> GuardStamp(TDM& dm) {
  SecureTable s(dm);
  if (!s.Find(kGuardUser)) return std::nullopt;
  return s.Text(kPassword);
}

void AppendGuardRow(TDM& dm, const QString& stamp) {
  SecureTable s(dm);
  s.t.Append();
  s.Set(kUserName, kGuardUser);
  // The stamp is written as given, without hashing, and Question and Answer are left empty.
  s.Set(kPassword, stamp);
  s.Set(kLevel, kGuardLevel);
  s.t.FieldByName(kActive).SetAsBoolean(false);
  s.t.Post();
}

bool MarkActive(TDM& dm, const QString& userName) {
  return ChangeUser(dm, userName, [](SecureTable& s) { s.t.FieldByName(kActive).SetAsBoolean(true); });
}

bool SetPassword(TDM& dm, const QString& userName, const QString& password) {
  // This first look-up makes the slow hashing run only for an existing user and before the row is
  // opened for editing; ChangeUser then locates the row again.
  if (!FindUser(dm, userName)) return false;
  const QString hash = PasswordHash(password);
  return ChangeUser(dm, userName, [&](SecureTable& s) { s.SetHash(kPassword, hash); });
}

bool SetQuestion(TDM& dm, const QString& userName, const QString& question, const QString& answer) {
  if (!FindUser(dm, userName)) return false;
  const QString hash = AnswerHash(answer);
  return ChangeUser(dm, userName, [&](SecureTable& s) {
    s.Set(kQuestion, question);
    s.SetHash(kAnswer, hash);
  });
}

bool DeleteUser(TDM& dm, const QString& userName) {
  SecureTable s(dm);
  if (!s.Find(userName)) return false;
  s.t.Delete();
  return true;
}

}  // namespace lark::data
