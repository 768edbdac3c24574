// What a window test does to a window by its widgets' names: find a widget,
// choose a list entry as the user does (the activated signal included),
// type into an edit field and leave it, read a label.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace lark::fixture {

struct WindowSteps {
  template <class T>
  T* Find(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Choose(QWidget& w, const char* list, const QString& entry) {
    auto* c = Find<QComboBox>(w, list);
    c->setCurrentIndex(c->findText(entry));
    ASSERT_GE(c->currentIndex(), 0) << entry.toStdString();
    emit c->activated(c->currentIndex());
  }
  void Type(QWidget& w, const char* edit, const QString& text) {
    auto* e = Find<QLineEdit>(w, edit);
    e->setText(text);
    emit e->editingFinished();
  }
  QString Caption(QWidget& w, const char* label) { return Find<QLabel>(w, label)->text(); }
};

}  // namespace lark::fixture
