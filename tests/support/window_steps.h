// What a window test does to a window by its widgets' names: find a widget,
// press a button, choose a list entry as the user does (the activated signal
// included), type into an edit field and leave it, read a label; and act on
// a modal window once it has come up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace lark::fixture {

struct WindowSteps {
  template <class T = QLineEdit>
  static T* Find(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A missing button fails the test and is not pressed.
  static void Click(QWidget& w, const char* button) {
    if (auto* b = Find<QPushButton>(w, button)) b->click();
  }
  static bool Enabled(QWidget& w, const char* button) { return Find<QPushButton>(w, button)->isEnabled(); }
  static void Choose(QWidget& w, const char* list, const QString& entry) {
    auto* c = Find<QComboBox>(w, list);
    c->setCurrentIndex(c->findText(entry));
    ASSERT_GE(c->currentIndex(), 0) << entry.toStdString();
    emit c->activated(c->currentIndex());
  }
  static void Type(QWidget& w, const char* edit, const QString& text) {
    auto* e = Find<QLineEdit>(w, edit);
    e->setText(text);
    emit e->editingFinished();
  }
  // Puts the text in without leaving the field.
  static void Enter(QWidget& w, const char* edit, const QString& text) {
    if (auto* e = Find<QLineEdit>(w, edit)) e->setText(text);
  }
  // Sets a field as typing would, cut to its length, without leaving it.
  static void TypeKeys(QWidget& w, const char* edit, const QString& text) {
    if (auto* e = Find<QLineEdit>(w, edit)) {
      e->clear();
      e->insert(text);
    }
  }
  static void ExpectField(QWidget& w, const char* name, int maxLength, bool password) {
    QLineEdit* e = Find<QLineEdit>(w, name);
    if (!e) return;
    EXPECT_EQ(e->maxLength(), maxLength) << name;
    EXPECT_EQ(e->echoMode() == QLineEdit::Password, password) << name;
  }
  // A key pressed on the window itself (Escape, Return), as the user would.
  static void PressKey(QWidget& w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
  }
  static QString Caption(QWidget& w, const char* label) { return Find<QLabel>(w, label)->text(); }

  // Once the event loop runs (in the modal window that the next step opens),
  // hands the active modal window, which must be a W, to `act`.
  template <class W>
  static void WhenModal(std::function<void(W&)> act) {
    QTimer::singleShot(0, [act] {
      auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr) << "no modal " << W::staticMetaObject.className();
      act(*w);
    });
  }
};

}  // namespace lark::fixture
