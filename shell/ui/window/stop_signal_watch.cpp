/*
 * Polls for a stop request every 200 ms. Tick remembers the last modal it asked to close, so a
 * modal still active on the next tick ends the process.
 */
#include "shell/ui/window/stop_signal_watch.h"

#include <QApplication>
#include <csignal>
#include <cstdlib>

#include "common/src/stop_signals.h"

namespace lark {

StopSignalWatch::StopSignalWatch(QWidget& mainWindow) : main_(mainWindow) {
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start(200);
}

void StopSignalWatch::Tick() {
  if (!StopRequested()) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // 128 + SIGTERM is the usual exit status for a process ended by that signal; _Exit skips
    // destructors and atexit handlers.
    if (modal == refused_) std::_Exit(128 + SIGTERM);
    refused_ = modal;
    modal->close();
    return;
  }
  main_.close();
}

}  // namespace lark
