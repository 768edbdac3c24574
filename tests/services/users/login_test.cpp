// The login rules: login IDs without regard to case, passwords exactly as
// typed, the guard row that ties the users table to this data set's settings,
// and the version-5 table password handed to the session at every attempt.
#include <QFile>
#include <algorithm>

#include "common/qt/run_context.h"
#include "data/src/settings_db.h"
#include "services/src/users/login.h"
#include "tests/services/users/users_fixture.h"

namespace users_login_test {

using namespace lark;
using services::Login;
using services::LoginAttempt;
using Outcome = LoginAttempt::Outcome;

namespace {

using LoginTest = fixture::UsersTest;

// Each case tries a login against the same data set after the guard row exists. stamp is that
// row's password and must stay unchanged throughout.
TEST_F(LoginTest, TableOfAttempts) {
  Login login(*dm, RunContext{});
  ASSERT_TRUE(login.Attempt("admin", "Secret1", At(9)).outcome == Outcome::LoggedIn);  // makes the guard row
  const QString stamp = settingsDB::GetText(*dm, "Passfile");
  const struct {
    QString id, password;
    Outcome outcome;
    QString result;
    bool questionMissing;
  } cases[] = {
      {"ADMIN", "Secret1", Outcome::LoggedIn, "admin", false},
      {"admin", "secret1", Outcome::Stay, "fail", false},
      {"admin", "Secret1 ", Outcome::Stay, "fail", false},
      {"admin", "", Outcome::Stay, "fail", false},
      {"nobody", "Secret1", Outcome::Stay, "fail", false},
      {"", "", Outcome::Stay, "fail", false},
      {"carol", "pw123", Outcome::LoggedIn, "norm", true},
      {"<Lock>", stamp, Outcome::Stay, "fail", false},
      {"<lock>", stamp, Outcome::Stay, "fail", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.id + " / " + c.password).toStdString());
    const LoginAttempt a = login.Attempt(c.id, c.password, At(10));
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.securityQuestionMissing, c.questionMissing);
    // Only a successful login has no notice. Every failure gets the same message, whether the ID
    // or the password was wrong.
    if (c.outcome == Outcome::LoggedIn) EXPECT_FALSE(a.notice);
    else EXPECT_EQ(a.notice, services::Error("Invalid username / password entered"));
  }
  EXPECT_EQ(settingsDB::GetText(*dm, "Passfile"), stamp) << "created once, never changed";
}

// Before any login there is no Passfile key and no user is active.
TEST_F(LoginTest, FirstLoginWritesTheGuardAndMarksTheUserActive) {
  ASSERT_FALSE(settingsDB::KeyExists(*dm, "Passfile"));
  for (const auto& r : RawRows()) EXPECT_FALSE(r.active);
  // Even a failed first attempt ties the users table to the settings.
  Login(*dm, RunContext{}).Attempt("admin", "wrong", At(9));
  const QString stamp = settingsDB::GetText(*dm, "Passfile");
  EXPECT_FALSE(stamp.isEmpty());
  EXPECT_EQ(data::GuardStamp(*dm), stamp);
  const auto rows = RawRows();
  const auto guard = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.userName == "<Lock>"; });
  ASSERT_NE(guard, rows.end());
  // The guard row has level "sys" and is never marked active.
  EXPECT_EQ(guard->level, "sys");
  EXPECT_FALSE(guard->active);

  EXPECT_EQ(Login(*dm, RunContext{}).Attempt("Admin", "Secret1", At(11)).outcome, Outcome::LoggedIn);
  EXPECT_EQ(settingsDB::GetText(*dm, "Passfile"), stamp);
  const auto after = RawRows();
  // A second login reuses the stamp and adds no second guard row.
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& r) { return r.userName == "<Lock>"; }), 1);
  EXPECT_TRUE(data::FindUser(*dm, "admin")->active);
  // Only the user who logged in is marked active.
  EXPECT_FALSE(data::FindUser(*dm, "Carol")->active);
}

// A read-only data set still allows the login, but nothing is written: no stamp, no guard row and
// no active mark.
TEST_F(LoginTest, AReadOnlyDataSetGetsNoGuardAndNoActiveMark) {
  RunContext run;
  run.dataSetReadOnly = true;
  EXPECT_EQ(Login(*dm, run).Attempt("admin", "Secret1", At(9)).outcome, Outcome::LoggedIn);
  EXPECT_FALSE(settingsDB::KeyExists(*dm, "Passfile"));
  EXPECT_FALSE(data::GuardStamp(*dm));
  EXPECT_FALSE(data::FindUser(*dm, "admin")->active);
}

TEST_F(LoginTest, StampFitsTheSettingsField) {
  for (const char* name : {"en_GB", "en_US", "de_DE", "ja_JP", "ar_EG"}) {
    const QString s = Login::Stamp(At(23, 59), QLocale(name));
    // The stamp must fit the settings text field, between 10 and 25 characters in every locale
    // tried.
    EXPECT_LE(s.size(), 25) << name << ": " << s.toStdString();
    EXPECT_GE(s.size(), 10) << name << ": " << s.toStdString();
  }
  // With en_GB, At(23, 59) gives "14/03/2026 23:59:05", which is 19 characters.
  EXPECT_EQ(Login::Stamp(At(23, 59), QLocale("en_GB")), "14/03/2026 23:59:05");
}

// A users table from another data set: its guard row carries that data set's
// stamp, which differs from this one's "Passfile".
TEST(LoginGuard, CopiedUsersTableRefusesEveryLogin) {
  // Each data set gets its own guard stamp from its first login, at hour 8 in the other set and
  // hour 9 in ours.
  SetHashCost(HashCost::Minimum);
  fixture::DataSet other, ours;
  other.Bind();
  data::AppendUser(*other.dm, {"admin", "Secret1", "admin", "Q", "A"});
  ASSERT_EQ(Login(*other.dm, RunContext{}).Attempt("admin", "Secret1", fixture::UsersTest::At(8)).outcome,
            Outcome::LoggedIn);
  // The binding is dropped before the file is replaced, and the data set is bound again
  // afterwards.
  other.dm.reset();

  ours.Bind();
  data::AppendUser(*ours.dm, {"admin", "Secret1", "admin", "Q", "A"});
  ASSERT_EQ(Login(*ours.dm, RunContext{}).Attempt("admin", "Secret1", fixture::UsersTest::At(9)).outcome,
            Outcome::LoggedIn);
  ours.dm.reset();
  // Only the users file is swapped, so our settings keep our "Passfile" while the copied guard row
  // carries the other data set's stamp.
  const QString accounts = QString::fromStdString(ours.Path()) + "Accounts.sdb";
  ASSERT_TRUE(QFile::remove(accounts));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(other.Path()) + "Accounts.sdb", accounts));

  ours.Bind();
  for (const char* password : {"Secret1", "wrong"}) {
    const LoginAttempt a = Login(*ours.dm, RunContext{}).Attempt("admin", password, fixture::UsersTest::At(10));
    // Once the stamps differ, even the right password is refused with the file error instead of
    // being left at Stay.
    EXPECT_EQ(a.outcome, Outcome::Refused);
    EXPECT_EQ(a.result, "fail");
    EXPECT_EQ(a.notice, services::Error("Database File Error - Unable to login"));
  }
}

}  // namespace

}  // namespace users_login_test
