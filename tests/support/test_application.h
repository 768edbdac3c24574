// The one Qt application object of a window test executable, made on first
// use (window tests run under the offscreen platform).
#pragma once

#include <QApplication>

namespace lark::fixture {

inline QApplication& TheApp() {
  static int argc = 1;
  static char name[] = "ledgerlark_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace lark::fixture
