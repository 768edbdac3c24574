// The user windows offscreen: captions, control names, field lengths and
// password echo, and one path through each with the boxes read from the
// scripted prompter.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/qt/run_context.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "services/ui/users/change_question.h"
#include "services/ui/users/change_password.h"
#include "services/ui/users/create_user.h"
#include "services/ui/users/delete_user.h"
#include "services/ui/users/forgot_password.h"
#include "services/ui/users/login.h"
#include "tests/services/users/users_fixture.h"

namespace users_user_windows_test {

using namespace lark;

namespace {

using fixture::TheApp;

// TheApp runs before the fixture's SetUp, so that an application object exists before any window
// is built.
struct UserWindowsTest : fixture::UsersTest, fixture::WindowSteps {
  void SetUp() override {
    TheApp();
    fixture::UsersTest::SetUp();
  }
  // Boxes returns every box the scripted prompter recorded, in order, each as kind and text.
  std::vector<ScriptedPrompter::Shown> Boxes() const { return prompter.shown(); }
};

using Shown = ScriptedPrompter::Shown;

TEST_F(UserWindowsTest, LoginWindow) {
  TLoginForm w(*dm, RunContext{});
  EXPECT_EQ(w.windowTitle(), "Please Login");
  // The login id takes at most 14 characters and the password 24, with its echo hidden.
  ExpectField(w, "username", 14, false);
  ExpectField(w, "password", 24, true);
  w.show();
  // Result is "fail" from the start, before any attempt.
  EXPECT_EQ(w.Result(), "fail");
  TypeKeys(w, "username", "ADMIN");
  TypeKeys(w, "password", "secret1");
  Click(w, "BLogin");
  // The password is matched with case, so "secret1" gives one error box and the window stays open.
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::Error, "Invalid username / password entered"}}));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Result(), "fail");
  TypeKeys(w, "password", "Secret1");
  Click(w, "BLogin");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // UserName keeps the id as typed ("ADMIN"), while Result gives the stored name ("admin").
  EXPECT_EQ(w.UserName(), "ADMIN");
  EXPECT_EQ(w.Result(), "admin");
  EXPECT_FALSE(w.SecurityQuestionMissing());
}

// A wrong security answer during the login closes the login with "fail" and
// ends the program.
TEST_F(UserWindowsTest, WrongAnswerFromTheLoginEndsTheProgram) {
  TLoginForm w(*dm, RunContext{});
  bool ended = false;
  w.endProgram = [&] { ended = true; };
  w.show();
  // The steps are registered before the click that opens the forgot-password window, because that
  // click opens it as a modal window.
  WhenModal<TForgotPassForm>([](TForgotPassForm& f) {
    EXPECT_EQ(f.windowTitle(), "New Password Request");
    TypeKeys(f, "EdLoginID", "admin");
    Click(f, "BDisplayQuestion");
    // "Fido" is not admin's answer ("Rex"), so submitting it ends the program.
    TypeKeys(f, "EdAnswer", "Fido");
    Click(f, "BSubmitAnswer");
  });
  Click(w, "BForgotPass");
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::Error, "Incorrect Answer given"}}));
  // endProgram is replaced by a flag, so the test process keeps running.
  EXPECT_TRUE(ended);
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(w.Result(), "fail");
}

TEST_F(UserWindowsTest, ForgottenPasswordWindow) {
  TForgotPassForm w(*dm);
  bool ended = false;
  w.endProgram = [&] { ended = true; };
  ExpectField(w, "EdLoginID", 14, false);
  ExpectField(w, "EdAnswer", 29, false);
  ExpectField(w, "EdNewPassword", 24, true);
  ExpectField(w, "EdConfirmPassword", 24, true);
  w.show();
  // The answer panel stays hidden until a question is shown.
  EXPECT_FALSE(Find<QWidget>(w, "PanAnswer")->isVisible());
  TypeKeys(w, "EdLoginID", "Admin");
  Click(w, "BDisplayQuestion");
  EXPECT_EQ(Find<QLabel>(w, "LabQuestion")->text(), "Pet's name?");
  EXPECT_TRUE(Find<QWidget>(w, "PanAnswer")->isVisible());
  // The login id is locked once its question is displayed.
  EXPECT_TRUE(Find(w, "EdLoginID")->isReadOnly());
  // The answer is trimmed and matched ignoring case.
  TypeKeys(w, "EdAnswer", " REX ");
  Click(w, "BSubmitAnswer");
  EXPECT_FALSE(Find<QWidget>(w, "PanQuestion")->isVisible());
  EXPECT_TRUE(Find<QWidget>(w, "PanNewPassword")->isVisible());
  TypeKeys(w, "EdNewPassword", "abc");
  TypeKeys(w, "EdConfirmPassword", "abc");
  Click(w, "BChangePassword");
  TypeKeys(w, "EdNewPassword", " abcd ");
  TypeKeys(w, "EdConfirmPassword", "abcd");
  Click(w, "BChangePassword");
  // A right answer shows no box, so there are exactly two: the too-short refusal and the success
  // message.
  EXPECT_EQ(Boxes(), (std::vector<Shown>{
                         {BoxKind::Warning, "Your Password is too short"},
                         {BoxKind::Info, "Your password has been changed. You will now be returned to the login "
                                         "screen to login with your new password"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(data::PasswordMatches(*data::FindUser(*dm, "admin"), "abcd"));
}

TEST_F(UserWindowsTest, CreateUserWindow) {
  TCreateUserForm w(*dm);
  EXPECT_EQ(w.windowTitle(), "Create New User");
  ExpectField(w, "EdUserName", 14, false);
  // These password boxes take only 10 characters, against 24 in the other windows.
  ExpectField(w, "EdPassword", 10, true);
  ExpectField(w, "EdPassword2", 10, true);
  ExpectField(w, "EdQuestion", 49, false);
  ExpectField(w, "EdAnswer", 29, false);
  auto* level = Find<QComboBox>(w, "CBLevel");
  EXPECT_EQ(level->currentText(), "norm");
  w.show();
  TypeKeys(w, "EdUserName", "Dave");
  TypeKeys(w, "EdPassword", "pass1");
  TypeKeys(w, "EdPassword2", "pass1");
  TypeKeys(w, "EdQuestion", "Town?");
  Click(w, "BCreateUser");
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::Warning, "Please enter a security answer"}}));
  // The missing-answer warning moves the focus to the answer box.
  EXPECT_EQ(w.focusWidget(), Find(w, "EdAnswer"));
  TypeKeys(w, "EdAnswer", "Leeds");
  // The level chosen after the first refusal is the one that gets stored.
  level->setCurrentText("admin");
  Click(w, "BCreateUser");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  const auto dave = data::FindUser(*dm, "dave");
  ASSERT_TRUE(dave);
  EXPECT_EQ(dave->level, "admin");
}

TEST_F(UserWindowsTest, DeleteUserWindow) {
  // The Yes is queued before the window opens, to answer the delete confirmation.
  prompter.AddAnswers({Answer::Yes});
  TDelUserForm w(*dm, "admin");
  EXPECT_EQ(w.windowTitle(), "Delete User");
  auto* list = Find<QListWidget>(w, "LBUsers");
  // No login has happened in this test, so there is no guard row; with admin as the current user,
  // only Carol is listed.
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentItem()->text(), "Carol");
  w.show();
  Click(w, "BDeleteUser");
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::WarnYesNo, "Delete User - Are you sure"},
                                         {BoxKind::Info, "User Deleted"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(data::FindUser(*dm, "Carol"));
}

TEST_F(UserWindowsTest, ChangePasswordWindow) {
  TChangeUserForm w(*dm, "Carol");
  EXPECT_EQ(w.windowTitle(), "Change Password");
  ExpectField(w, "EdLoginID", 14, false);
  for (const char* n : {"EdCurrentPassword", "EdNewPassword", "EdRetypePassword"}) ExpectField(w, n, 24, true);
  // The login id is filled in from the user the window was opened for.
  EXPECT_EQ(Find(w, "EdLoginID")->text(), "Carol");
  w.show();
  TypeKeys(w, "EdCurrentPassword", " pw123 ");
  TypeKeys(w, "EdNewPassword", "newpw");
  TypeKeys(w, "EdRetypePassword", "newpw ");
  Click(w, "BChangePassword");
  // The current password is trimmed, and the trimmed text is written back into its box.
  EXPECT_EQ(Find(w, "EdCurrentPassword")->text(), "pw123");
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::Info, "Password has been changed"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(data::PasswordMatches(*data::FindUser(*dm, "carol"), "newpw"));
}

TEST_F(UserWindowsTest, SecurityQuestionWindow) {
  {
    TChangeQuestionForm w(*dm, "admin");
    bool ended = false;
    w.endProgram = [&] { ended = true; };
    EXPECT_EQ(w.windowTitle(), "Change Security Question and Answer");
    ExpectField(w, "EdPassword", 24, true);
    ExpectField(w, "EdQuestion", 49, false);
    ExpectField(w, "EdAnswer", 29, false);
    w.show();
    TypeKeys(w, "EdPassword", "wrong");
    // The same wrong text is submitted four times and the program keeps running; the fifth click
    // ends it.
    for (int i = 0; i < 4; ++i) Click(w, "BAuthenticate");
    EXPECT_FALSE(ended);
    Click(w, "BAuthenticate");
    EXPECT_TRUE(ended);
    EXPECT_EQ(Boxes().back(), (Shown{BoxKind::Error, "Password entered incorrectly too many times. Program will shutdown"}));
  }
  // Only the boxes of the second window are recorded from here on.
  prompter.clear();
  TChangeQuestionForm w(*dm, "admin");
  w.show();
  TypeKeys(w, "EdPassword", "Secret1");
  Click(w, "BAuthenticate");
  EXPECT_TRUE(Find<QWidget>(w, "PanDetails")->isVisible());
  // After authentication the password box is disabled, and the stored question is filled in.
  EXPECT_FALSE(Find(w, "EdPassword")->isEnabled());
  EXPECT_EQ(Find(w, "EdQuestion")->text(), "Pet's name?");
  EXPECT_EQ(Find(w, "EdAnswer")->text(), "") << "the stored answer is never shown";
  TypeKeys(w, "EdAnswer", "Fido");
  // Return now changes the details; it no longer authenticates again (which
  // wiped the question and answer just typed).
  EXPECT_FALSE(Find<QPushButton>(w, "BAuthenticate")->isEnabled());
  // With BAuthenticate disabled, Return saves the details.
  PressKey(w, Qt::Key_Return);
  EXPECT_EQ(Boxes(), (std::vector<Shown>{{BoxKind::Info, "Information Saved"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(data::AnswerMatches(*data::FindUser(*dm, "admin"), "fido"));
}

}  // namespace

}  // namespace users_user_windows_test
