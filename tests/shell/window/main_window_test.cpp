#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "common/qt/app_state.h"
#include "common/qt/handler.h"
#include "common/qt/klv_reg_utils.h"
#include "data/src/caching.h"
#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/silent_abort.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/main1.h"

using namespace lark;

namespace {

LarkApplication& TheApp() {
  // Start-up runs when a window is activated: keep its registry away from the
  // user's own.
  static QTemporaryDir config;
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  static int argc = 1;
  static char name[] = "test_shell_window";
  static char* argv[] = {name, nullptr};
  static LarkApplication* app = new LarkApplication(argc, argv);
  return *app;
}

TEST(SilentAbortDispatch, EndsAQueuedHandlerQuietly) {
  TheApp();
  ScriptedPrompter p;
  // A plain window: activating the main window would run start-up.
  QMainWindow w;
  w.show();
  bool afterAbort = false, laterRan = false;
  QTimer::singleShot(0, &w, [&] {
    Abort();
    afterAbort = true;
  });
  QTimer::singleShot(5, &w, [&] { laterRan = true; });
  // A local loop: quitting the application would close the window.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_FALSE(afterAbort);
  EXPECT_TRUE(laterRan);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(p.shown().empty());
}

TEST(SilentAbortDispatch, EndsAButtonClickHandlerQuietly) {
  TheApp();
  ScriptedPrompter p({Answer::No});
  QPushButton button("BSave");
  button.resize(80, 30);
  button.show();
  int reached = 0;
  // Windows connect their handlers this way, so the abort never unwinds
  // through Qt's signal emission.
  ConnectHandler(&button, &QPushButton::clicked, &button, [&] {
    ++reached;
    if (ConfirmYesNo("Save?") != Answer::Yes) Abort();
    ++reached;
  });
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&button, &release));
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(p.texts(), std::vector<QString>{"Save?"});
  EXPECT_TRUE(button.isVisible());
}

}  // namespace

namespace {

TEST(SilentAbortDispatch, HandlerErrorsEndWithTheirMessage) {
  TheApp();
  ScriptedPrompter p;
  bool after = false;
  RunHandler([&] {
    throw std::runtime_error("Bailout on delete");
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(p.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, "Bailout on delete"}}));
}

TEST(SilentAbortDispatch, OtherErrorsEndTheHandlerWithAMessage) {
  TheApp();
  ScriptedPrompter p;
  QObject target;
  bool after = false;
  QMetaObject::invokeMethod(&target, [&] {
    throw std::runtime_error("Bailout on copy");
    after = true;
  }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_FALSE(after);
  EXPECT_EQ(p.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, "Bailout on copy"}}));
}

}  // namespace

namespace {

TEST(Application, KnowsTheProgramDirectory) {
  TheApp();
  ResetAppState();  // other tests ran start-up
  EXPECT_EQ(App().programDir, QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(App().dataDir, "NOT SET");
}

}  // namespace

namespace {

// Start-up through the window on a new data set, and its end.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// The main window shown on the data set the registry names, with its boxes
// scripted and its end of the program recorded instead of carried out.
struct StartedWindow {
  ScriptedPrompter p;
  Tmain1 w;
  int ended = -1;
  explicit StartedWindow(const fixture::DataSet& ds) {
    KLVRegUtils::RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, QString::fromStdString(ds.Path()));
    w.endProgram = [this](int code) { ended = code; };
    w.show();
  }
};

TEST(MainWindowStartup, StartsOnANewDataSetAndShutsDownOnClose) {
  TheApp();
  fixture::DataSet ds;
  StartedWindow sw(ds);
  auto& w = sw.w;
  WaitFor([&] { return w.activated() && data::HasDC(); });
  ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
  EXPECT_EQ(w.findChild<QLabel*>("LabelBuild")->text(), "Version 6.120");
  EXPECT_EQ(w.findChild<QLineEdit*>("EDataDir")->text(), QString::fromStdString(ds.Path()));
  EXPECT_TRUE(sw.p.shown().empty());
  w.close();
  EXPECT_FALSE(data::HasDM());
  EXPECT_EQ(sw.ended, -1);
}

TEST(MainWindowStartup, AFatalStartEndsTheProgram) {
  TheApp();
  fixture::DataSet ds;
  ds.Bind();
  settingsDB::SetText("Version", "6.1");
  ds.dm.reset();
  StartedWindow sw(ds);
  WaitFor([&] { return sw.ended != -1; });
  EXPECT_EQ(sw.ended, 1);
  EXPECT_FALSE(sw.w.isVisible());
  EXPECT_FALSE(data::HasDM());
  EXPECT_EQ(sw.p.texts(), std::vector<QString>{"The version of the datafiles do not match this program."});
}

}  // namespace
