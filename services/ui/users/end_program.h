// What a user window does by default when the program must end (a wrong
// security answer, too many wrong passwords): it closes itself and ends the
// event loop with exit code 1.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>

namespace lark::users_ui {

inline std::function<void()> EndProgramOf(QDialog* w) {
  return [w] {
    w->reject();
    QCoreApplication::exit(1);
  };
}

}  // namespace lark::users_ui
