// ledgerlark: the program entry point. Start-up work happens when the main
// window is first activated.
#include <QApplication>
#include <QTimer>

#include "common/src/stop_signals.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/keyboard_help.h"
#include "shell/ui/window/main_menu_openers.h"
#include "shell/ui/window/stop_signal_watch.h"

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
  // A session logout, `kill` or Ctrl+C closes the main window as File, Exit
  // does, so the tables are written back and closed; during start-up no
  // further step begins.
  lark::InstallStopSignals();
  lark::StopSignalWatch stopWatch(w);
  w.show();
  return app.exec();
}
