// ledgerlark: the program entry point. Start-up work happens when the main
// window is first activated.
#include <QApplication>
#include <QTimer>
#include <atomic>
#include <csignal>

#include "shell/ui/lark_application.h"
#include "shell/ui/main1.h"

namespace {
std::atomic<bool> g_terminate{false};
extern "C" void OnTerminate(int) { g_terminate = true; }
}  // namespace

int main(int argc, char** argv) {
  lark::LarkApplication app(argc, argv);
  lark::Tmain1 w;
  // A session logout or `kill` closes the main window as File, Exit does, so
  // the tables are written back and closed.
  std::signal(SIGTERM, OnTerminate);
  std::signal(SIGINT, OnTerminate);
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &w, [&w] {
    if (!g_terminate) return;
    // A modal box or window first, one per tick, as the user would.
    if (QWidget* modal = QApplication::activeModalWidget()) {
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
