// The whole road from the previous version: first-time setup finds the old
// installation and the user chooses the import; carrydown converts the old
// tables into the documents folder and records it; the next start of the
// program upgrades the tables and logs the old user in, with every account,
// transaction, standing order, cost code and balance to the cent.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "common/qt/klv_file_utils.h"
#include "common/qt/klv_reg_utils.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "importer/ui/carrydown/data_import_form.h"
#include "services/ui/users/login.h"
#include "shell/ui/setup/new_install.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/main_menu_openers.h"
#include "tests/importer/carrydown/import_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace carrydown_whole_path_test {

using namespace lark;

namespace {

// Answers the modal windows as the user would; the upgrade window closes by
// itself, as does the processing of due standing orders; any other window
// is named and closed.
struct User : fixture::WindowSteps {
  QStringList seen;
  bool importStarted = false;
  QTimer timer;
  User() {
    QObject::connect(&timer, &QTimer::timeout, [this] { Act(); });
    timer.start(10);
  }
  void Act() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (!seen.isEmpty() && seen.back() == modal->objectName())) return;
    seen << modal->objectName();
    if (auto* wizard = qobject_cast<TNewInstallForm*>(modal)) {
      wizard->startImport = [this] { return importStarted = true; };
      timer.stop();
      Click(*wizard, "ButImport");
      timer.start(10);
    } else if (auto* login = qobject_cast<TLoginForm*>(modal)) {
      Enter(*login, "username", "anna");
      Enter(*login, "password", "s3cret");
      Click(*login, "BLogin");
    } else if (modal->objectName() != "Upgrade6010Form" && modal->objectName() != "UpdateAccountsForm") {
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    }
  }
};

void WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 60000) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

}  // namespace

TEST(WholePath, SetupImportsThenTheNextStartUpgradesAndLogsTheOldUserIn) {
  fixture::TheApp();
  fixture::ImportFixture f(10);
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
  QDir(home.path()).mkpath("Documents");
  const QString documents = KLVFileUtils::MyDocumentsPath();
  ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
  KLVRegUtils::RegWriteString("HKLM", "Ledgerlark", "DataPath", true, QString::fromStdString(f.V5Dir()) + "/");

  User user;
  {
    Tmain1 w;
    ConnectWindows(w);
    InstallStartupWindows(w);
    int ended = -1;
    w.endProgram = [&](int code) { ended = code; };
    w.show();
    WaitFor([&] { return w.activated() && ended != -1; });
    EXPECT_EQ(w.startupResult(), shell::StartupResult::Fatal);
    EXPECT_TRUE(user.importStarted);
  }
  EXPECT_EQ(user.seen.join(",").toStdString(), "NewInstallForm");

  // carrydown clearrun, as the wizard starts it.
  bool mainStarted = false;
  {
    TDataImportForm carrydown(importer::CarrydownArgs{});
    carrydown.startMain = [&] { return mainStarted = true; };
    carrydown.show();
    fixture::WindowSteps::Click(carrydown, "BStart");
    WaitFor([&] { return carrydown.Finished(); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(carrydown.Outcome().ok) << carrydown.Outcome().message.toStdString();
    fixture::WindowSteps::Click(carrydown, "BClose");
  }
  EXPECT_TRUE(mainStarted);
  const QString dataDir = documents + "Marrowfen Software/Ledgerlark/";
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), dataDir);

  user.seen.clear();
  f.prompter.clear();
  {
    Tmain1 w;
    ConnectWindows(w);
    InstallStartupWindows(w);
    w.show();
    WaitFor([&] { return w.activated() && w.CacheModule(); });
    ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready) << f.prompter.texts().back().toStdString();
    // The imported user has no security question yet and is asked for one.
    EXPECT_EQ(user.seen.join(",").toStdString(), "Upgrade6010Form,UpdateAccountsForm,LoginForm,ChangeQuestionForm");
    EXPECT_EQ(w.findChild<QLineEdit*>("username")->text(), "anna");
    EXPECT_EQ(w.findChild<QLineEdit*>("EDataDir")->text(), dataDir);
    data::TDM& dm = *w.DataModule();
    EXPECT_EQ(settingsDB::GetText(dm, "Version"), "6.11");
    const std::pair<const char*, int> counts[] = {{"TAccounts", 3}, {"TAutoCred", 1}, {"TAutoDebt", 1},
                                                   {"TAutoTran", 1}, {"TCostCode", 2},  {"TCostCodeList", 2}};
    for (const auto& [object, n] : counts) {
      data::TableHandle t(dm, object);
      t->Open();
      EXPECT_EQ(t->RecordCount(), n) << object;
    }
    data::TableHandle a(dm, "TAccounts");
    a->Open();
    ASSERT_TRUE(a->Locate("Name", engine::TTblValue("Current Account"), engine::loCaseInsensitive));
    EXPECT_EQ(a->FieldByName("Balance").AsMoney().ToFixed2(), "1234.56");
    w.close();
  }
  EXPECT_EQ(KLVRegUtils::RegReadString("HKLM", "Ledgerlark6", "MainBuild"), "6120");
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldXdg);
}

}  // namespace carrydown_whole_path_test
