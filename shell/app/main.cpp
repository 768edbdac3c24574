// ledgerlark: the program entry point. Start-up work happens when the main
// window is first activated.
#include <QApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "shell/ui/lark_application.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/keyboard_help.h"
#include "shell/ui/window/main_menu_openers.h"

namespace {
std::atomic<bool> g_terminate{false};
extern "C" void OnTerminate(int) { g_terminate = true; }
}  // namespace

int main(int argc, char** argv) {
  lark::LarkApplication app(argc, argv);
  lark::KeyboardHelp keyboard(QCoreApplication::applicationDirPath() + "/");
  app.installEventFilter(&keyboard);
  lark::Tmain1 w;
  lark::ConnectWindows(w);
  lark::InstallStartupWindows(w);
  // "--quit-when-ready" ends the program as soon as the main window is
  // ready, which makes the time of a start measurable.
  if (app.arguments().contains("--quit-when-ready"))
    w.onReady = [&w] { QTimer::singleShot(0, &w, [&w] { w.close(); }); };
  // A session logout or `kill` closes the main window as File, Exit does, so
  // the tables are written back and closed.
  std::signal(SIGTERM, OnTerminate);
  std::signal(SIGINT, OnTerminate);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &w, [&w] {
    if (!g_terminate) return;
    // A modal box or window first, one per tick, as the user would. One that
    // refuses to close (first-time setup before its user exists) holds no
    // open data: the program ends at once.
    static QWidget* refused = nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (modal == refused) std::_Exit(128 + SIGTERM);
      refused = modal;
      modal->close();
      return;
    }
    g_terminate = false;
    w.close();
  });
  watch.start(200);
  w.show();
  return app.exec();
}
