// Controls of the account windows, each with its objectName, and the one
// way these windows show what an account action returned.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/qt/dialogutils.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/accounts/account_outcome.h"

namespace lark::ledger::accounts_ui {

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  return ui::MakeButton(parent, name, caption);
}
inline QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  return ui::MakeLabel(parent, name, text);
}
inline QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  return ui::MakeEdit(parent, name, maxLength);
}
inline QComboBox* List(QWidget* parent, const char* name) { return ui::MakeList(parent, name); }
inline QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  return ui::MakeCheck(parent, name, caption);
}

// The box of an outcome; nothing when it has no text.
inline void Show(const AccountOutcome& o) {
  if (o.text.isEmpty()) return;
  switch (o.box) {
    case BoxKind::Error: ErrorBox(o.text); break;
    case BoxKind::Warning: WarningBox(o.text); break;
    default: InfoBox(o.text); break;
  }
}

// The selected entry of a list; empty when nothing is selected.
inline QString Chosen(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

}  // namespace lark::ledger::accounts_ui
