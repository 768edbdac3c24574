// The users table TSecure: typed reads and writes of user rows and of the
// guard row "<Lock>". Passwords and security answers are stored only as hash
// strings (common/src/password_hash.h); the answer is trimmed and lower-cased
// before it is hashed and before it is checked, so neither case nor outer
// blanks matter. Login IDs are found without regard to case. Every call opens
// a handle of its own on the table and closes it again.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lark::data {

class TDM;

// The guard row's login ID and level. Its Password holds the time stamp that
// is also stored as the setting "Passfile" (clear text: it is no secret).
inline constexpr const char* kGuardUser = "<Lock>";
inline constexpr const char* kGuardLevel = "sys";

struct NewUser {
  QString userName, password, level, question, answer;  // clear texts; hashed when stored
};

struct UserRow {
  QString userName;  // as stored
  QString passwordHash;
  QString level;
  bool active = false;
  QString question;
  QString answerHash;  // empty when no answer was given
};

// Whether name is the guard row's login ID (without regard to case).
bool IsGuardUser(const QString& name);

// Appends the user with Active false. An empty answer stays empty, so the
// user counts as having no security question. Throws std::invalid_argument
// for an empty login ID or the guard row's.
void AppendUser(TDM& dm, const NewUser& user);

// The user of that login ID (without regard to case); nothing when missing.
std::optional<UserRow> FindUser(TDM& dm, const QString& userName);
// Every login ID in the table's order, the guard row's included.
QStringList UserNames(TDM& dm);

// The guard row's Password; nothing when there is no guard row.
std::optional<QString> GuardStamp(TDM& dm);
void AppendGuardRow(TDM& dm, const QString& stamp);

// Changes of the user of that login ID (without regard to case); false when
// there is no such user, and then nothing is written.
bool MarkActive(TDM& dm, const QString& userName);
bool SetPassword(TDM& dm, const QString& userName, const QString& password);
bool SetQuestion(TDM& dm, const QString& userName, const QString& question, const QString& answer);
bool DeleteUser(TDM& dm, const QString& userName);

// Checks of typed texts against a row: the password exactly as typed, the
// answer trimmed and lower-cased. An empty stored answer matches nothing.
bool PasswordMatches(const UserRow& user, const QString& typed);
bool AnswerMatches(const UserRow& user, const QString& typed);

// The stored forms, for code that writes TSecure rows in bulk.
QString PasswordHash(const QString& password);
QString AnswerHash(const QString& answer);  // empty for a blank answer

}  // namespace lark::data
