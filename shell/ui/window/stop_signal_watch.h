// Ends a program once a stop signal has arrived (common/src/stop_signals.h),
// as the user would close it: every 200 ms it closes the open modal box or
// window, one per tick, and when none is left the main window. Start-up and
// carrydown's import look at the request themselves and begin no further
// step. A modal window that will not close (first-time setup before its
// user exists) holds no open data: the program then ends at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lark {

class StopSignalWatch : public QObject {
 public:
  explicit StopSignalWatch(QWidget& mainWindow);

 private:
  void Tick();
  QWidget& main_;
  QTimer timer_;
  QPointer<QWidget> refused_;
};

}  // namespace lark
