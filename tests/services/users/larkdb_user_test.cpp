// larkdb new-dataset with a first user: everything is checked before the data
// set is made, and the user is stored as first-time setup stores it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <filesystem>

#include "common/qt/run_context.h"
#include "services/src/users/login.h"
#include "tests/services/users/users_fixture.h"

namespace users_larkdb_user_test {

using namespace lark;

namespace {

// The tool's path is found from the running test binary through /proc/self/exe: two folders up,
// then engine/larkdb.
QString Tool() {
  return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                "engine" / "larkdb");
}

// Both secret variables are first removed from the inherited environment. A null QString leaves
// one absent, while an empty one sets it to "", which the "empty password" case relies on. The
// call waits up to 60 seconds and returns the exit code.
int RunLarkdb(const QStringList& args, const QString& password, const QString& answer) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("LEDGERLARK_USER_PASSWORD");
  env.remove("LEDGERLARK_USER_ANSWER");
  if (!password.isNull()) env.insert("LEDGERLARK_USER_PASSWORD", password);
  if (!answer.isNull()) env.insert("LEDGERLARK_USER_ANSWER", answer);
  p.setProcessEnvironment(env);
  p.start(Tool(), args);
  p.waitForFinished(60000);
  return p.exitCode();
}

// Every refusal must give exit code 2 and leave the folder empty, hidden files included.
TEST(LarkdbUser, RefusesBeforeMakingAnything) {
  if (!QFile::exists(Tool())) GTEST_SKIP() << "larkdb not built";
  const struct {
    const char* what;
    QStringList args;
    QString password, answer;
  } cases[] = {
      {"no password", {"--user", "bob"}, QString(), "Rex"},
      {"empty password", {"--user", "bob"}, "", "Rex"},
      {"four characters", {"--user", "bob"}, "abcd", "Rex"},
      {"guard row's ID", {"--user", "<lock>"}, "abcde", QString()},
      {"login ID too long", {"--user", "fifteen_letters"}, "abcde", QString()},
      {"question without user", {"--question", "Pet?"}, "abcde", QString()},
      {"answer without question", {"--user", "bob"}, "abcde", "Rex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::DataSet ds(false);
    // Each case runs in its own data set folder, so one case's files cannot hide another's.
    EXPECT_EQ(RunLarkdb(QStringList{"new-dataset", QString::fromStdString(ds.Path())} + c.args, c.password, c.answer), 2);
    EXPECT_TRUE(QDir(ds.dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  }
}

TEST(LarkdbUser, StoresAnAdminWithHashedSecrets) {
  if (!QFile::exists(Tool())) GTEST_SKIP() << "larkdb not built";
  fixture::DataSet ds(false);
  // The ID "Bob", the question and the answer with spaces around it are stored, then looked up in
  // lower case below.
  ASSERT_EQ(RunLarkdb({"new-dataset", QString::fromStdString(ds.Path()), "--user", "Bob", "--question", "Pet?"}, "Secret1",
                " Rex "),
            0);
  data::TDM& dm = ds.Bind();
  const auto bob = data::FindUser(dm, "bob");
  ASSERT_TRUE(bob);
  EXPECT_EQ(bob->level, "admin");
  // A new user is not marked active until its first login.
  EXPECT_FALSE(bob->active);
  EXPECT_EQ(bob->question, "Pet?");
  EXPECT_TRUE(bob->passwordHash.startsWith("$argon2id$"));
  EXPECT_TRUE(data::AnswerMatches(*bob, "rex"));
  // The login ID is given as "BOB", so the lookup must disregard letter case.
  const auto a =
      services::Login(dm, RunContext{}).Attempt("BOB", "Secret1", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(a.outcome, services::LoginAttempt::Outcome::LoggedIn);
  EXPECT_EQ(a.result, "admin");
  EXPECT_EQ(data::UserNames(dm).size(), 2);  // Bob and the guard row
}

}  // namespace

}  // namespace users_larkdb_user_test
