// larkdb new-dataset DIR [--start-month MONTH] [--user NAME [--question TEXT]]:
// the eight database files of a new data set with their initial rows,
// without the first-time setup window. MONTH is an English month name or
// 1..12; it is stored as the financial-year start month, as first-time setup
// does. Without it no start month is stored and the financial year of the
// initial rows starts in April.
// With --user the data set gets its first user, of level "admin", as
// first-time setup writes it. The password comes from LEDGERLARK_USER_PASSWORD
// and the security answer from LEDGERLARK_USER_ANSWER, never from the command
// line, so neither shows in process lists or shell history. Everything is
// checked before the data set is made, and the user is stored before the
// files are moved into place.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/qt/secrets.h"
#include "common/qt/text_qt.h"
#include "data/src/new_dataset.h"
#include "data/src/secure_table.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
using PasswordFn = std::string (*)();
bool SetDefaultPasswordSource(PasswordFn fn);
}  // namespace larkdb

namespace {

constexpr char kUsage[] = "new-dataset DIR [--start-month MONTH] [--user NAME [--question TEXT]]";
constexpr char kPasswordVar[] = "LEDGERLARK_USER_PASSWORD";
constexpr char kAnswerVar[] = "LEDGERLARK_USER_ANSWER";
// As the first-time setup and user windows take them.
constexpr int kMinPassword = 5;
constexpr int kMaxUserName = 14;
constexpr int kMaxQuestion = 49;
constexpr int kMaxAnswer = 29;

struct Options {
  std::string dir, month;
  std::optional<std::string> user, question;
};

// Options, or nothing after printing the usage.
std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--start-month" && hasValue) o.month = args[++i];
    else if (a == "--user" && hasValue) o.user = args[++i];
    else if (a == "--question" && hasValue) o.question = args[++i];
    else if (o.dir.empty() && a.rfind("--", 0) != 0) o.dir = a;
    else return std::nullopt;
  }
  if (o.dir.empty()) return std::nullopt;
  return o;
}

QString Env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The first user, or the reason it cannot be made.
std::optional<lark::data::NewUser> FirstUser(const Options& o, std::string* error) {
  const QString name = QString::fromLocal8Bit(o.user->c_str());
  const QString question = QString::fromLocal8Bit(o.question.value_or("").c_str());
  lark::data::NewUser u{name, Env(kPasswordVar), "admin", question, Env(kAnswerVar)};
  if (name.trimmed().isEmpty()) *error = "--user needs a login ID";
  else if (name.size() > kMaxUserName)
    *error = "The login ID " + o.user.value() + " is longer than " + std::to_string(kMaxUserName) + " characters";
  else if (lark::data::IsGuardUser(name.trimmed()))
    *error = std::string(lark::data::kGuardUser) + " cannot be used as a login ID";
  else if (u.password.isEmpty())
    *error = std::string(kPasswordVar) + " must hold the password of user " + o.user.value() + " (at least " +
             std::to_string(kMinPassword) + " characters)";
  else if (u.password.size() < kMinPassword)
    *error = std::string(kPasswordVar) + " is too short: a password has at least " + std::to_string(kMinPassword) +
             " characters";
  else if (question.size() > kMaxQuestion)
    *error = "The security question is longer than " + std::to_string(kMaxQuestion) + " characters";
  else if (u.answer.trimmed().size() > kMaxAnswer)
    *error = std::string(kAnswerVar) + " is longer than " + std::to_string(kMaxAnswer) + " characters";
  else if (!u.answer.trimmed().isEmpty() && question.trimmed().isEmpty())
    *error = std::string(kAnswerVar) + " is set but --question is not";
  else return u;
  return std::nullopt;
}

int NewDataset(const std::vector<std::string>& args) {
  const std::optional<Options> o = Parse(args);
  if (!o) {
    std::cerr << "usage: larkdb " << kUsage << '\n';
    return 2;
  }
  std::string error;
  std::optional<lark::data::NewUser> user;
  if (o->question && !o->user) error = "--question needs --user";
  else if (o->user) user = FirstUser(*o, &error);
  if (!error.empty()) {
    std::cerr << error << "\nNothing was made.\n";
    return 2;
  }
  // The user goes into the files before they are moved into place: a run
  // stopped at any moment leaves no data set that nobody can log in to.
  if (!lark::data::MakeNewDataset(o->dir, o->month, &error, user ? &*user : nullptr)) {
    std::cerr << error << '\n';
    return 1;
  }
  return 0;
}

const bool registered = larkdb::RegisterCommand("new-dataset", kUsage, NewDataset);
// The other subcommands open the program's files with its own password.
const bool passwordSource = larkdb::SetDefaultPasswordSource(
    [] { return lark::QStringToWin1252(lark::DatabasePassword()); });

}  // namespace
