// First-time setup: the wizard driven panel by panel under the offscreen
// platform, and the rules behind it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/support/test_application.h"
#include "common/qt/run_context.h"
#include "tests/support/window_steps.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/password_hash.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"
#include "shell/src/setup/new_install.h"
#include "shell/ui/setup/new_install.h"

namespace setup_new_install_test {

using namespace lark;

namespace {

using fixture::TheApp;

// Each Wizard points LEDGERLARK_CONFIG_DIR at its own empty temporary folder, so it starts with no
// stored DataPath, and it keeps a separate temporary parent for the data set.
struct Wizard {
  QTemporaryDir config, parent;
  ScriptedPrompter prompter;
  RunContext run = NewRunContext();
  std::unique_ptr<TNewInstallForm> form;

  // Passing true makes the form offer the import, as the import test shows.
  explicit Wizard(bool v5 = false) {
    TheApp();
    qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    // The hash cost is set to its minimum so that the first user's password is hashed as cheaply
    // as possible.
    SetHashCost(HashCost::Minimum);
    form = std::make_unique<TNewInstallForm>(run, v5);
    // Replacing startImport means that no import program is launched; it simply reports success.
    form->startImport = [] { return true; };
  }
  template <class W>
  W* Get(const char* name) {
    return fixture::WindowSteps::Find<W>(*form, name);
  }
  void Click(const char* name) { fixture::WindowSteps::Click(*form, name); }
  void Type(const char* name, const QString& text) { fixture::WindowSteps::Enter(*form, name, text); }
  // Dir() is a "Money/" folder beneath the temporary parent that does not exist yet, so any folder
  // found there afterwards was made by the wizard.
  QString Dir() const { return parent.path() + "/Money/"; }

  // Through the panels up to the first user, with the data set made in Dir().
  void ToFirstUser(const QString& month) {
    // ButPan1Next leads to the financial-year panel, and ButPan5Next leaves that panel for the
    // data location, as the Return-key test confirms.
    Click("ButPan1Next");
    Get<QComboBox>("CBFinYear")->setCurrentText(month);
    Click("ButPan5Next");
    Type("EdDataPath", Dir());
    Click("ButPan2Next");
    // ButPan2Next creates the tables; an ASSERT failing here returns from this helper only, so
    // callers that go on afterwards still run.
    ASSERT_EQ(Get<QLineEdit>("EdStatus")->text(), "Tables Created ok");
    Click("ButPan3Next");
    ASSERT_EQ(form->CurrentPanel(), TNewInstallForm::FirstUser);
  }
};

TEST(NewInstall, TheWizardMakesADataSetWithItsStartMonthAndOneAdmin) {
  Wizard w;
  w.form->show();
  EXPECT_EQ(w.Get<QPushButton>("ButPan1Next")->text(), "Next");
  // Without the import flag, the import button stays hidden.
  EXPECT_FALSE(w.Get<QPushButton>("ButImport")->isVisibleTo(w.form.get()));
  w.ToFirstUser("July");
  w.Type("edusername", "Ann");
  w.Type("edpass", "abcd");
  w.Type("edpass2", "abcd");
  auto* label = w.Get<QLabel>("LabPass");
  // The label updates as the fields are typed: four characters are too short, and the five typed
  // later pass this check.
  EXPECT_EQ(label->text(), "Password too short");
  // Next is refused while the label shows a problem, so the panel does not change.
  w.Click("ButPan4Next");
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::FirstUser);
  // The window may not close before the first user exists.
  w.form->close();
  // close() is ignored on this panel, so the form stays visible.
  EXPECT_TRUE(w.form->isVisible());
  w.Type("edpass", "abcde");
  EXPECT_EQ(label->text(), "Passwords dont match");
  w.Type("edpass2", "abcde");
  // The label hides itself once every check passes.
  EXPECT_FALSE(label->isVisibleTo(w.form.get()));
  w.Type("Edquestion", "First pet?");
  w.Type("Edanswer", "Rex");
  w.Click("ButPan4Next");
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::Complete);
  w.Click("Butpan5Complete");
  EXPECT_EQ(w.form->result(), QDialog::Accepted);
  EXPECT_TRUE(w.prompter.shown().empty());

  // The folder is recorded with its trailing slash, exactly as typed.
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), w.Dir());
  EXPECT_EQ(w.run.dataDir, w.Dir());  // for the windows after setup
  data::TDM dm;
  ASSERT_EQ(dm.BindDatabases(w.Dir().toStdString()), data::BindResult::Bound);
  EXPECT_EQ(settingsDB::GetText(dm, "finmonth"), "July");
  QStringList users = data::UserNames(dm);
  ASSERT_EQ(users, QStringList{"Ann"});
  // A lowercase name finds the user stored as "Ann", so FindUser ignores case.
  const auto ann = data::FindUser(dm, "ann");
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->level, "admin");
  EXPECT_FALSE(ann->passwordHash.contains("abcde"));
  EXPECT_TRUE(data::PasswordMatches(*ann, "abcde"));
  // The security answer matches regardless of case and surrounding spaces.
  EXPECT_TRUE(data::AnswerMatches(*ann, " rex "));
  dm.Session().Close();
}

TEST(NewInstall, TheWizardCanBeLeftUntilTheDataSetIsMadeAndWritesNothing) {
  // Both ways out, the close request and the Escape key, are tried on a fresh wizard each time.
  for (const char* how : {"close", "escape"}) {
    SCOPED_TRACE(how);
    Wizard w;
    w.form->show();
    w.Click("ButPan1Next");
    w.Click("ButPan5Next");
    w.Type("EdDataPath", w.Dir());
    if (QString(how) == "close") w.form->close();
    else fixture::WindowSteps::PressKey(*w.form, Qt::Key_Escape);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(w.form->result(), QDialog::Rejected);
    // A DataPath that was never written reads back as "ERROR".
    EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
    // Typing the path creates nothing; the folder would appear only once the tables are made.
    EXPECT_FALSE(QFileInfo::exists(w.Dir()));
    EXPECT_TRUE(w.prompter.shown().empty());
  }
}

// Return presses the current panel's button that moves on, so each press advances one panel.
TEST(NewInstall, ReturnPressesTheButtonThatLeadsOn) {
  Wizard w;
  w.form->show();
  fixture::WindowSteps::PressKey(*w.form, Qt::Key_Return);
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::FinancialYear);
  w.Get<QComboBox>("CBFinYear")->setCurrentText("May");
  fixture::WindowSteps::PressKey(*w.form, Qt::Key_Return);
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::DataLocation);
}

// A lone empty Accounts.sdb is not a whole data set, so the folder is refused and the wizard stays
// on the location panel.
TEST(NewInstall, ARefusedFolderIsNotRecordedAsTheDataDirectory) {
  Wizard w;
  QDir().mkpath(w.Dir());
  QFile f(w.Dir() + "Accounts.sdb");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  w.Click("ButPan1Next");
  w.Click("ButPan5Next");
  w.Type("EdDataPath", w.Dir());
  w.Click("ButPan2Next");
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::DataLocation);
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
  EXPECT_NE(w.run.dataDir, w.Dir());
}

// A whole data set is made first, and the scripted answer decides the outcome: Yes accepts the
// form and records the folder, while No stays on the location panel.
TEST(NewInstall, AFolderHoldingAWholeDataSetIsAdoptedWhenTheUserSaysSo) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    Wizard w;
    std::string error;
    ASSERT_TRUE(data::MakeNewDataset(w.Dir().toStdString(), "June", &error)) << error;
    w.prompter.AddAnswers({answer});
    w.form->show();
    w.Click("ButPan1Next");
    w.Click("ButPan5Next");
    w.Type("EdDataPath", w.Dir());
    w.Click("ButPan2Next");
    // Exactly one question is asked, and its text is built by AdoptQuestion.
    EXPECT_EQ(w.prompter.texts(), std::vector<QString>{shell::AdoptQuestion(w.Dir())});
    if (answer == Answer::Yes) {
      EXPECT_EQ(w.form->result(), QDialog::Accepted);
      EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), w.Dir());
      EXPECT_EQ(w.run.dataDir, w.Dir());
    } else {
      EXPECT_TRUE(w.form->isVisible());
      EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::DataLocation);
      EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
    }
  }
}

// Each case is correct up to the field under test, so the message returned names the first check
// that fails in order.
TEST(NewInstall, FirstUserChecksInOrder) {
  struct Case {
    const char *user, *pass, *pass2, *question, *answer, *message;
  };
  for (const Case& c : {Case{"", "abcde", "abcde", "q", "a", "User Name not set"},
                        Case{"Ann", "abcd", "abcd", "", "", "Password too short"},
                        Case{"Ann", "abcde", "abcdE", "", "", "Passwords dont match"},
                        Case{"Ann", "abcde", "abcde", "", "", "Security Question not set"},
                        Case{"Ann", "abcde", "abcde", "q", "", "Security Answer not set"}}) {
    SCOPED_TRACE(c.message);
    const auto p = shell::CheckFirstUser(c.user, c.pass, c.pass2, c.question, c.answer);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->message, c.message);
  }
  // With every field valid, nothing is returned.
  EXPECT_FALSE(shell::CheckFirstUser("Ann", "abcde", "abcde", "q", "a"));
}

// This folder holds a partial data set whose file has content: the error names both the file
// present and the file missing, and the file is left as it was.
TEST(NewInstall, FilesInTheWayAreRefusedAndTheLocationCanBeChosenAgain) {
  Wizard w;
  QDir().mkpath(w.Dir());
  QFile f(w.Dir() + "Accounts.sdb");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("precious");
  f.close();
  w.Click("ButPan1Next");
  w.Click("ButPan5Next");
  w.Type("EdDataPath", w.Dir());
  w.Click("ButPan2Next");
  ASSERT_EQ(w.prompter.shown().size(), 1u);
  EXPECT_EQ(w.prompter.shown()[0].kind, BoxKind::Error);
  EXPECT_TRUE(w.prompter.shown()[0].text.contains("Accounts.sdb"));  // what is there
  EXPECT_TRUE(w.prompter.shown()[0].text.contains("Lookups.sdb"));   // and what is missing
  EXPECT_EQ(w.form->CurrentPanel(), TNewInstallForm::DataLocation);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "precious");
}

TEST(NewInstall, TheImportOfferStartsTheImportProgramAndEndsSetup) {
  Wizard w(true);
  // With the import flag set, the first button reads "No Import" and the import button is shown.
  EXPECT_EQ(w.Get<QPushButton>("ButPan1Next")->text(), "No Import");
  EXPECT_TRUE(w.Get<QPushButton>("ButImport")->isVisibleTo(w.form.get()));
  bool started = false;
  // The assignment also returns true, so the form sees the import as started.
  w.form->startImport = [&] { return started = true; };
  w.form->show();
  w.Click("ButImport");
  EXPECT_TRUE(started);
  EXPECT_TRUE(w.form->ImportChosen());
  // Choosing the import hides the form after an information box announces the exit.
  EXPECT_FALSE(w.form->isVisible());
  EXPECT_EQ(w.prompter.texts(), std::vector<QString>{"Ledgerlark will now exit and start off the import program"});
}

TEST(NewInstall, TheChosenFolderGetsTheDataFolderBelowIt) {
  // A root folder is joined without doubling the slash; DefaultDataPath appends the same folder to
  // the given documents path.
  EXPECT_EQ(shell::DirectoryWithFolder("/", "Marrowfen Software/Ledgerlark/"), "/Marrowfen Software/Ledgerlark/");
  EXPECT_EQ(shell::DirectoryWithFolder("/data", "Marrowfen Software/Ledgerlark/"),
            "/data/Marrowfen Software/Ledgerlark/");
  EXPECT_EQ(shell::DefaultDataPath("/home/ann/Documents/"), "/home/ann/Documents/Marrowfen Software/Ledgerlark/");
}

}  // namespace

}  // namespace setup_new_install_test
