// Controls of the user windows: each carries its objectName, and password
// fields show "#" for every character typed.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace lark::users_ui {

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

inline QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

inline QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, bool password = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  if (password) {
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet("QLineEdit { lineedit-password-character: 35; }");
  }
  return e;
}

// What a window does when the program must end: it closes itself and ends
// the event loop with exit code 1.
inline std::function<void()> EndProgramOf(QDialog* w) {
  return [w] {
    w->reject();
    QCoreApplication::exit(1);
  };
}

}  // namespace lark::users_ui
