// A stop signal closes the open modal box first, as the user would, then the
// main window; nothing happens without one.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include "common/src/stop_signals.h"
#include "shell/ui/window/stop_signal_watch.h"
#include "tests/support/test_application.h"

namespace window_stop_signal_watch_test {

using namespace lark;

TEST(StopSignalWatch, ClosesTheWaitingBoxThenTheMainWindow) {
  fixture::TheApp();
  InstallStopSignals();
  QMainWindow main;
  StopSignalWatch watch(main);
  main.show();
  QDialog box(&main);
  // Without a signal the box stays until it is answered.
  bool openAfterAWhile = false;
  QTimer::singleShot(500, &box, [&] {
    openAfterAWhile = box.isVisible();
    ::raise(SIGTERM);
  });
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(box.exec(), QDialog::Rejected);
  EXPECT_TRUE(openAfterAWhile);
  EXPECT_LT(t.elapsed(), 5000);
  while (main.isVisible() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(main.isVisible());
  ClearStopRequest();
}

}  // namespace window_stop_signal_watch_test
