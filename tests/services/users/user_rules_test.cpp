// The rules of the forgotten-password, create-user, delete-user,
// change-password and security-question windows.
#include "common/qt/run_context.h"
#include "services/src/users/change_password.h"
#include "services/src/users/change_question.h"
#include "services/src/users/create_user.h"
#include "services/src/users/delete_user.h"
#include "services/src/users/forgot_password.h"
#include "services/src/users/login.h"
#include "tests/services/users/users_fixture.h"

namespace users_user_rules_test {

using namespace lark;
using services::Error;
using services::Info;
using services::Warning;

namespace {

struct UserRulesTest : fixture::UsersTest {
  // LogsIn makes a new Login service for each call and returns true only for the LoggedIn outcome,
  // so a refused attempt counts as false whatever its reason; At(9) gives every attempt the same
  // fixed time in hour 9.
  bool LogsIn(const QString& id, const QString& password) {
    return services::Login(*dm, RunContext{}).Attempt(id, password, At(9)).outcome ==
           services::LoginAttempt::Outcome::LoggedIn;
  }
};

// The id is matched ignoring case ("ADMIN" finds admin's question), a whitespace-only id is
// refused as empty, and the "<lock>" id is reported exactly like an unknown one.
TEST_F(UserRulesTest, ForgottenPasswordQuestion) {
  services::ForgotPassword f(*dm);
  // The question stays empty in every case that gives a notice.
  const struct {
    QString id;
    std::optional<services::Notice> notice;
    QString question;
  } cases[] = {
      {"  ", Warning("Please type in your username"), ""},
      {"nobody", Warning("Login ID not found"), ""},
      {"<lock>", Warning("Login ID not found"), ""},
      {"ADMIN", std::nullopt, "Pet's name?"},
  };
  // SCOPED_TRACE names the id in a failure message, since every case goes through the same two
  // EXPECTs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    // One ForgotPassword object serves all four cases, so a refused id earlier in the list must
    // not change the result for a later one.
    const auto q = f.DisplayQuestion(c.id);
    EXPECT_EQ(q.notice, c.notice);
    EXPECT_EQ(q.question, c.question);
  }
}

// Answers match after trimming and ignoring case ("  rEX \t" matches "Rex"). A wrong answer ends
// the program, and so does any answer for Carol, who stored none. A blank answer, or an id with no
// row ("gone"), only keeps the window open with a warning.
TEST_F(UserRulesTest, ForgottenPasswordAnswer) {
  using O = services::ForgotPassword::AnswerOutcome;
  const struct {
    QString id, answer;
    O outcome;
    std::optional<services::Notice> notice;
  } cases[] = {
      {"admin", "   ", O::Stay, Warning("Please give your answer")},
      {"gone", "Rex", O::Stay, Warning("Database Error has occurred in module login security question")},
      {"admin", "Rexx", O::EndProgram, Error("Incorrect Answer given")},
      {"carol", "anything", O::EndProgram, Error("Incorrect Answer given")},  // no answer stored
      {"admin", "Rex", O::Right, std::nullopt},
      {"Admin", "  rEX \t", O::Right, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.id + " / " + c.answer).toStdString());
    // A new ForgotPassword is made for each case, so no answer state carries from one case to the
    // next.
    const auto a = services::ForgotPassword(*dm).SubmitAnswer(c.id, c.answer);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.notice, c.notice);
  }
}

// ChangePassword is refused until SubmitAnswer returns Right. After that it checks a blank new
// password, a blank retype, a length under 4 after trimming (" abc " trims to 3), then a mismatch,
// and focus names the box to correct.
TEST_F(UserRulesTest, ForgottenPasswordNewPassword) {
  using F = services::ForgotPassword::Field;
  services::ForgotPassword f(*dm);
  // With no right answer yet, even a valid matching pair is refused.
  EXPECT_FALSE(f.ChangePassword("abcd", "abcd").changed) << "no new password before the right answer";
  // ASSERT stops the test here, because every later case needs an accepted answer; "ADMIN" and
  // "rex" also show that id and answer are matched ignoring case.
  ASSERT_EQ(f.SubmitAnswer("ADMIN", "rex").outcome, services::ForgotPassword::AnswerOutcome::Right);
  const struct {
    QString password, confirm;
    std::optional<services::Notice> notice;
    F focus;
  } refused[] = {
      {" ", "abcd", Warning("Please enter your new password"), F::NewPassword},
      {"abcd", "", Warning("Please retype your password"), F::Confirm},
      {"abc", "abc", Warning("Your Password is too short"), F::NewPassword},
      {" abc ", "abc", Warning("Your Password is too short"), F::NewPassword},
      {"abcd", "abce", Warning("Passwords do not match"), F::Confirm},
  };
  // The refused cases reuse the answered object, so no refusal may clear the accepted answer
  // before the final change below.
  for (const auto& c : refused) {
    SCOPED_TRACE((c.password + " / " + c.confirm).toStdString());
    const auto r = f.ChangePassword(c.password, c.confirm);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.notice, c.notice);
    EXPECT_EQ(r.focus, c.focus);
  }
  // The old password works before the change, so the false result for it afterwards shows it was
  // replaced.
  EXPECT_TRUE(LogsIn("admin", "Secret1"));
  // Both boxes are trimmed before they are compared, so " abcd" and "abcd " match and "abcd" is
  // stored.
  const auto r = f.ChangePassword(" abcd", "abcd ");
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.notice, Info("Your password has been changed. You will now be returned to the login screen to login "
                           "with your new password"));
  EXPECT_TRUE(LogsIn("admin", "abcd"));
  EXPECT_FALSE(LogsIn("admin", "Secret1"));
  // Carol's password is untouched: only the id that answered is changed.
  EXPECT_TRUE(LogsIn("Carol", "pw123")) << "only the user who answered changes";
}

// Each refused row breaks the rule under test and possibly later ones, so the notice shows the
// order of the checks: username, password, retype match (case-sensitive: "Pass1" differs from
// "pass1"), question, answer, then a name already taken. That last check ignores case, and
// "<lock>" also counts as taken.
TEST_F(UserRulesTest, CreateUserChecksInOrder) {
  using F = services::CreateUser::Field;
  services::CreateUser rules(*dm);
  // good passes every rule; each refused case is built from it.
  const data::NewUser good{"Dave", "pass1", "norm", "Town?", "Leeds"};
  // with copies good and applies one edit, so a case differs from the valid user only in the
  // fields its lambda sets.
  auto with = [&](auto change) {
    data::NewUser u = good;
    change(u);
    return u;
  };
  const struct {
    data::NewUser user;
    QString reentered;
    const char* text;
    F focus;
  } refused[] = {
      {with([](auto& u) { u.userName = " "; u.password = ""; }), "", "Please give a username", F::UserName},
      {with([](auto& u) { u.password = ""; }), "", "You must give a password", F::Password},
      {good, "Pass1", "Passwords do not match - Please re-enter passwords", F::Password},
      {with([](auto& u) { u.question = " "; u.answer = ""; }), "pass1", "Please enter a security question", F::Question},
      {with([](auto& u) { u.answer = "  "; }), "pass1", "Please enter a security answer", F::Answer},
      {with([](auto& u) { u.userName = "CAROL"; }), "pass1", "User Already exists", F::UserName},
      {with([](auto& u) { u.userName = "<lock>"; }), "pass1", "User Already exists", F::UserName},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const auto r = rules.Create(c.user, c.reentered);
    EXPECT_FALSE(r.created);
    EXPECT_EQ(r.notice, Warning(c.text));
    EXPECT_EQ(r.focus, c.focus);
  }
  // Still the fixture's two rows, so no refused attempt wrote anything.
  EXPECT_EQ(data::UserNames(*dm).size(), 2);

  const auto r = rules.Create(good, "pass1");
  EXPECT_TRUE(r.created);
  EXPECT_FALSE(r.notice);
  const auto dave = data::FindUser(*dm, "dave");
  ASSERT_TRUE(dave);
  EXPECT_EQ(dave->level, "norm");
  EXPECT_EQ(dave->question, "Town?");
  // A new user starts inactive.
  EXPECT_FALSE(dave->active);
  // The stored answer matches whatever the case and surrounding spaces.
  EXPECT_TRUE(data::AnswerMatches(*dave, " LEEDS "));
  EXPECT_TRUE(LogsIn("dave", "pass1"));
  // Passwords, unlike answers, are matched with case.
  EXPECT_FALSE(LogsIn("dave", "PASS1"));
}

// Choices leaves out the current user (given as "ADMIN", stored as "admin") and the guard row.
// Delete refuses those names, however they are cased, with the same error as for an unknown name.
TEST_F(UserRulesTest, DeleteUserNeverOffersTheGuardOrTheCurrentUser) {
  data::AppendUser(*dm, {"Eve", "pw", "norm", "", ""});
  // Logging in adds the "<Lock>" row, so its exclusion from Choices is really tested.
  LogsIn("admin", "Secret1");  // makes the guard row
  services::DeleteUser rules(*dm, "ADMIN");
  // Choices is not relied on for any order, so it is sorted before the comparison.
  QStringList choices = rules.Choices();
  choices.sort();
  EXPECT_EQ(choices, (QStringList{"Carol", "Eve"}));
  EXPECT_EQ(rules.Delete("admin"), Error("Error Name not found"));
  EXPECT_EQ(rules.Delete("<Lock>"), Error("Error Name not found"));
  EXPECT_EQ(rules.Delete("nobody"), Error("Error Name not found"));
  // "eve" deletes "Eve": deletion matches names ignoring case.
  EXPECT_EQ(rules.Delete("eve"), Info("User Deleted"));
  QStringList left = data::UserNames(*dm);
  left.sort();
  EXPECT_EQ(left, (QStringList{"<Lock>", "Carol", "admin"}));
}

// A mismatch between the new and retyped passwords puts focus on the new box, not the retype. The
// "<Lock>" id is treated as an unknown user. The current password is checked with case ("secret1"
// fails).
TEST_F(UserRulesTest, ChangePassword) {
  using F = services::ChangePassword::Field;
  services::ChangePassword rules(*dm);
  const struct {
    QString id, current, next, retyped;
    services::Notice notice;
    F focus;
  } refused[] = {
      {"admin", "  ", "new12", "new12", Warning("Please enter current Password"), F::Current},
      {"admin", "Secret1", "", "new12", Warning("Please enter New Password"), F::New},
      {"admin", "Secret1", "new12", " ", Warning("Please enter New Password"), F::Retyped},
      {"admin", "Secret1", "new12", "new13", Warning("New Passwords were not the same - Please put retype new password"), F::New},
      {"nobody", "Secret1", "new12", "new12", Error("Error - User Not found"), F::None},
      {"<Lock>", "x", "new12", "new12", Error("Error - User Not found"), F::None},
      {"admin", "secret1", "new12", "new12", Error("Incorrect Current Password given"), F::Current},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.notice.text.toStdString());
    const auto r = rules.Change(c.id, c.current, c.next, c.retyped);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.notice, c.notice);
    EXPECT_EQ(r.focus, c.focus);
  }
  EXPECT_TRUE(LogsIn("admin", "Secret1"));
  // The id is matched ignoring case, and the current and retyped passwords are trimmed.
  const auto r = rules.Change("ADMIN", " Secret1 ", "new12", "new12 ");
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.notice, Info("Password has been changed"));
  EXPECT_TRUE(LogsIn("admin", "new12"));
  EXPECT_FALSE(LogsIn("admin", "Secret1"));
}

// The blank attempt only warns and is not counted: four wrong ones after it, then a fifth, end the
// program.
TEST_F(UserRulesTest, SecurityQuestionFiveWrongPasswordsEndTheProgram) {
  using O = services::ChangeQuestion::AuthOutcome;
  // The failure count belongs to this ChangeQuestion object.
  services::ChangeQuestion rules(*dm, "admin");
  EXPECT_EQ(rules.Authenticate(" ").notice, Warning("Please enter your password"));
  for (int i = 1; i <= 4; ++i) {
    const auto a = rules.Authenticate("wrong");
    EXPECT_EQ(a.outcome, O::Stay) << i;
    EXPECT_EQ(a.notice, Error("Incorrect Password Entered - Please retry")) << i;
  }
  // "secret1" differs from "Secret1" only in case, so this is the fifth wrong password.
  const auto fifth = rules.Authenticate("secret1");
  EXPECT_EQ(fifth.outcome, O::EndProgram);
  EXPECT_EQ(fifth.notice, Error("Password entered incorrectly too many times. Program will shutdown"));

  // The count starts again with the window; four failures still allow the right password.
  services::ChangeQuestion again(*dm, "admin");
  // A new object starts at zero: four failures, then the right password (trimmed), authenticate
  // and return the stored question.
  for (int i = 0; i < 4; ++i) again.Authenticate("wrong");
  const auto right = again.Authenticate(" Secret1 ");
  EXPECT_EQ(right.outcome, O::Authenticated);
  EXPECT_EQ(right.question, "Pet's name?");
}

TEST_F(UserRulesTest, SecurityQuestionChange) {
  using F = services::ChangeQuestion::Field;
  // The unknown user is reported by Authenticate, with an Error rather than a Warning.
  EXPECT_EQ(services::ChangeQuestion(*dm, "nobody").Authenticate("x").notice,
            Error("Database error - current user not found"));

  // "CAROL" finds Carol's row, which has no security answer.
  services::ChangeQuestion rules(*dm, "CAROL");
  EXPECT_FALSE(rules.ChangeDetails("Q", "A").saved) << "nothing is stored before the password is proved";
  // ASSERT, because every later call needs the authenticated state.
  ASSERT_EQ(rules.Authenticate("pw123").outcome, services::ChangeQuestion::AuthOutcome::Authenticated);
  EXPECT_EQ(rules.ChangeDetails(" ", "A").notice, Warning("Please enter a security question"));
  EXPECT_EQ(rules.ChangeDetails(" ", "A").focus, F::Question);
  EXPECT_EQ(rules.ChangeDetails("Colour?", " ").notice, Warning("Please enter a security answer"));
  EXPECT_EQ(rules.ChangeDetails("Colour?", " ").focus, F::Answer);
  const auto r = rules.ChangeDetails("Colour?", "Blue");
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.notice, Info("Information Saved"));
  const auto carol = data::FindUser(*dm, "carol");
  EXPECT_EQ(carol->question, "Colour?");
  EXPECT_TRUE(data::AnswerMatches(*carol, "BLUE"));
  // Carol had no answer before; once one is saved, Login no longer flags it as missing.
  EXPECT_FALSE(services::Login(*dm, RunContext{}).Attempt("carol", "pw123", At(9)).securityQuestionMissing);
}

// Every way a password or answer is written leaves only hash strings behind.
TEST_F(UserRulesTest, NoSecretIsStoredInTheClear) {
  // This login adds the guard row that the scan below skips.
  services::Login(*dm, RunContext{}).Attempt("admin", "Secret1", At(9));
  services::CreateUser(*dm).Create({"Dave", "davepw", "admin", "Town?", "Leeds"}, "davepw");
  services::ChangePassword(*dm).Change("Carol", "pw123", "carolpw2", "carolpw2");
  services::ChangeQuestion q(*dm, "Carol");
  q.Authenticate("carolpw2");
  q.ChangeDetails("Colour?", "Blue");
  services::ForgotPassword f(*dm);
  // The lower-case "rex" matches "Rex", which allows the password change on the next line.
  f.SubmitAnswer("admin", "rex");
  f.ChangePassword("adminpw2", "adminpw2");

  const QStringList secrets = {"Secret1", "Rex", "rex", "davepw", "Leeds", "leeds", "pw123",
                               "carolpw2", "Blue", "blue", "adminpw2"};
  int users = 0;
  // RawRows reads TSecure directly, so the stored text itself is checked rather than what the data
  // helpers return.
  for (const auto& row : RawRows()) {
    SCOPED_TRACE(row.userName.toStdString());
    // The guard row is neither checked nor counted.
    if (row.userName == "<Lock>") continue;
    ++users;
    // All three users have an answer here (admin "Rex", Dave "Leeds", Carol "Blue"), so both
    // columns must hold an argon2id string in every row.
    EXPECT_TRUE(row.password.startsWith("$argon2id$")) << row.password.toStdString();
    EXPECT_TRUE(row.answer.startsWith("$argon2id$")) << row.answer.toStdString();
    // Short secrets could turn up in a hash's base64 text by chance.
    for (const QString& s : secrets) {
      // Secrets of 6 or more characters must not appear anywhere in the column. A shorter one,
      // such as the 3-character "Rex", must only not be the whole value.
      EXPECT_FALSE(s.size() >= 6 ? row.password.contains(s) : row.password == s) << s.toStdString();
      EXPECT_FALSE(s.size() >= 6 ? row.answer.contains(s) : row.answer == s) << s.toStdString();
    }
  }
  // admin, Carol and Dave.
  EXPECT_EQ(users, 3);
}

TEST_F(UserRulesTest, AppendUserKeepsAnEmptyAnswerEmptyAndRefusesTheGuardId) {
  // A whitespace-only answer is stored as an empty hash, and an empty hash never matches, not even
  // "".
  data::AppendUser(*dm, {"Finn", "pw", "norm", "Q?", "   "});
  EXPECT_TRUE(data::FindUser(*dm, "finn")->answerHash.isEmpty());
  EXPECT_FALSE(data::AnswerMatches(*data::FindUser(*dm, "finn"), ""));
  // The guard id is refused in any case, and so is a blank username.
  EXPECT_THROW(data::AppendUser(*dm, {"<LOCK>", "pw", "admin", "", ""}), std::invalid_argument);
  EXPECT_THROW(data::AppendUser(*dm, {" ", "pw", "admin", "", ""}), std::invalid_argument);
  // Neither refused call added a row: the fixture's two users plus Finn.
  EXPECT_EQ(data::UserNames(*dm).size(), 3);
}

}  // namespace

// A users table still as narrow as before hashing would cut a hash short and
// lock the user out: the write is refused and nothing is stored.
TEST(SecureTable, TooNarrowForHashesWritesNothing) {
  // This test has no fixture, so it sets the cheap hashing itself.
  SetHashCost(HashCost::Minimum);
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  {
    // The new table copies the session, database and table names from the bound one, so deleting
    // and creating it replaces TSecure in place.
    const engine::TTblTable& shared = dm.Table("TSecure");
    engine::TTblTable t;
    t.SessionName = shared.SessionName;
    t.DatabaseName = shared.DatabaseName;
    t.TableName = shared.TableName;
    t.DeleteTable();
    using engine::FieldType;
    t.FieldDefs.Add("Username", FieldType::ftString, 15);
    // Password (25) and Answer (30) are too narrow for a stored hash string.
    t.FieldDefs.Add("Password", FieldType::ftString, 25);
    t.FieldDefs.Add("AdminLevel", FieldType::ftString, 5);
    t.FieldDefs.Add("Active", FieldType::ftBoolean);
    t.FieldDefs.Add("Question", FieldType::ftString, 50);
    t.FieldDefs.Add("Answer", FieldType::ftString, 30);
    t.IndexDefs.Add("UserNameIndex", "Username", engine::ixPrimary);
    t.CreateTable();
  }
  // The write throws runtime_error rather than storing a cut-off hash.
  EXPECT_THROW(data::AppendUser(dm, {"bob", "Secret1", "admin", "Q", "A"}), std::runtime_error);
  // Not even part of a row was left behind.
  EXPECT_TRUE(data::UserNames(dm).isEmpty());
}

}  // namespace users_user_rules_test
