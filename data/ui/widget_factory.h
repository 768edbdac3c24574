// Small builders for the controls every window makes: each gets its
// objectName (the control's name in handlers and tests) and caption.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/qt/locale_format.h"

namespace lark::ui {

inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// maxLength 0 leaves the length open; a password field shows "#" per character.
inline QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength = 0, bool password = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  if (password) {
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet("QLineEdit { lineedit-password-character: 35; }");  // shown as "#"
  }
  return e;
}

inline QComboBox* MakeList(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(false);
  return c;
}

inline QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

// A calendar drop-down showing dates in the user's short date format.
inline QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setDisplayFormat(ShortDateFormat());
  e->setCalendarPopup(true);
  return e;
}

}  // namespace lark::ui
