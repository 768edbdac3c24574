// The program's first start on a machine with no settings, as a user goes
// through it: the setup wizard, the login, the main window with its menus and
// buttons; and the next start, which goes straight to the login.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "common/qt/scripted_prompter.h"
#include "common/src/password_hash.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "services/ui/users/login.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/setup/new_install.h"
#include "shell/ui/window/main_menu_openers.h"
#include "tests/support/window_steps.h"

namespace firststart_first_start_test {

using namespace lark;

namespace {

// One application serves the whole test run. It is made on the first call and never deleted, and
// its argc and argv are static so they outlive it, as Qt requires.
LarkApplication& TheApp() {
  static int argc = 1;
  static char name[] = "test_shell_firststart";
  static char* argv[] = {name, nullptr};
  static LarkApplication* app = new LarkApplication(argc, argv);
  return *app;
}

// Answers the modal windows of start-up as they come up, as the user would.
struct User : fixture::WindowSteps {
  // dataDir is the data path typed into the wizard, and it is later read back from the main
  // window.
  QString dataDir;
  QStringList seen;  // the windows in the order they came up
  QTimer timer;
  // The timer looks for a modal window every 10 ms, because a modal window holds the test's own
  // code until it closes.
  User() {
    QObject::connect(&timer, &QTimer::timeout, [this] { Act(); });
    timer.start(10);
  }
  void Act() {
    QWidget* modal = QApplication::activeModalWidget();
    // A window just handled is skipped, so a login still on screen is not answered twice. The
    // wizard is not skipped this way, because it stays up across several pages.
    if (!modal || (!seen.isEmpty() && seen.back() == modal->objectName() && modal->objectName() != "NewInstallForm"))
      return;
    if (auto* wizard = qobject_cast<TNewInstallForm*>(modal)) {
      if (seen.isEmpty() || seen.back() != "NewInstallForm") seen << "NewInstallForm";
      // The timer is restarted when the wizard steps are done.
      timer.stop();  // the steps below run modal work of their own
      Click(*wizard, "ButPan1Next");
      Find<QComboBox>(*wizard, "CBFinYear")->setCurrentText("April");
      Click(*wizard, "ButPan5Next");
      Enter(*wizard, "EdDataPath", dataDir);
      Click(*wizard, "ButPan2Next");
      Click(*wizard, "ButPan3Next");
      // The user is created as "Ann" but later logs in as "ANN".
      Enter(*wizard, "edusername", "Ann");
      Enter(*wizard, "edpass", "Secret1");
      Enter(*wizard, "edpass2", "Secret1");
      Enter(*wizard, "Edquestion", "First pet?");
      Enter(*wizard, "Edanswer", "Rex");
      Click(*wizard, "ButPan4Next");
      Click(*wizard, "Butpan5Complete");
      timer.start(10);
    } else if (auto* login = qobject_cast<TLoginForm*>(modal)) {
      seen << "LoginForm";
      Enter(*login, "username", "ANN");
      Enter(*login, "password", "Secret1");
      Click(*login, "BLogin");
    }
  }
};

// WaitFor pumps events for at most 1000 rounds of 5 ms, about five seconds, and then returns
// whether or not done holds; callers check the state afterwards.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

TEST(FirstStart, SetupThenLoginThenTheMainWindowAndTheNextStartLogsIn) {
  TheApp();
  QTemporaryDir config, data;
  // The settings directory is empty, so the first start finds no settings and opens the wizard;
  // the database password variable is removed.
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  qunsetenv("LEDGERLARK_DB_PASSWORD");
  SetHashCost(HashCost::Minimum);
  ScriptedPrompter boxes;
  User user;
  user.dataDir = data.path() + "/Money/";
  {
    Tmain1 w;
    ConnectWindows(w);
    InstallStartupWindows(w);
    // ended stays -1 unless endProgram is called; closing the main window must not call it.
    int ended = -1;
    w.endProgram = [&](int code) { ended = code; };
    w.show();
    WaitFor([&] { return w.activated() && w.CacheModule(); });
    ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
    EXPECT_EQ(user.seen, (QStringList{"NewInstallForm", "LoginForm"}));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().front().toStdString();
    // The field shows the login id as it was typed ("ANN").
    EXPECT_EQ(w.findChild<QLineEdit*>("username")->text(), "ANN");
    EXPECT_EQ(w.findChild<QLineEdit*>("adminlevel")->text(), "admin");
    EXPECT_EQ(w.findChild<QLineEdit*>("EDataDir")->text(), user.dataDir);
    // The menu bar has ten top-level entries.
    EXPECT_EQ(w.menuBar()->actions().size(), 10);
    EXPECT_TRUE(w.findChild<QWidget*>("Panel2")->isVisible());
    EXPECT_TRUE(w.ActionFor("openaccount")->isEnabled());
    EXPECT_TRUE(w.ActionFor("sysdefaults")->isEnabled());
    // The analysis windows of the report pages are connected.
    for (const char* b : {"BBalanceForecast", "BBalanceHist", "BBalanceOverview", "BCostCodeInDetail",
                          "BCostCodeSummary", "BCostCodeAnalysis", "BFinsumm"})
      EXPECT_TRUE(w.findChild<QPushButton*>(b)->isEnabled()) << b;
    EXPECT_EQ(w.findChild<QPushButton*>("BFav1")->text(), "Display Balances");
    w.close();
    EXPECT_EQ(ended, -1);
  }
  // The second start uses the same settings directory, which the wizard has filled, so only the
  // login comes up.
  user.seen.clear();
  {
    Tmain1 w;
    ConnectWindows(w);
    InstallStartupWindows(w);
    w.show();
    WaitFor([&] { return w.activated() && w.CacheModule(); });
    ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
    EXPECT_EQ(user.seen, QStringList{"LoginForm"});
    w.close();
  }
}

}  // namespace

}  // namespace firststart_first_start_test
