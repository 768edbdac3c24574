// The button line at the foot of a window: the accepting button and the
// cancelling one at the right, any further buttons of the window beside
// them. Every window builds its line here, so captions, names, the default
// button and the placement follow one rule.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <initializer_list>

#include "data/ui/widget_factory.h"

namespace lark::ui {

struct AcceptCancelButtons {
  QPushButton* accept = nullptr;
  QPushButton* cancel = nullptr;
  // For a button made afterwards (the order of making is the tab order).
  QHBoxLayout* row = nullptr;
};

struct AcceptCancelRow {
  const char* acceptName;
  QString acceptCaption;
  const char* cancelName = "BCancel";
  QString cancelCaption = "Cancel";
  // The accepting button answers Enter.
  bool acceptIsDefault = true;
  // Cancel closes the window as rejected; else the window connects it.
  bool cancelRejects = true;
  // Buttons at the left of the line, and at the right before the accepting one.
  std::initializer_list<QPushButton*> leading = {};
  std::initializer_list<QPushButton*> before = {};
};

// The buttons on one line at the right of `outer`; `leading` ones stay left.
inline void AddButtonRow(QBoxLayout* outer, std::initializer_list<QPushButton*> buttons,
                         std::initializer_list<QPushButton*> leading = {}) {
  auto* row = new QHBoxLayout();
  for (QPushButton* b : leading) row->addWidget(b);
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  outer->addLayout(row);
}

// Makes the two buttons on `parent` (the dialog or one of its pages) and
// puts the line under `outer`. The accepting button is left for the window
// to connect to its handler.
inline AcceptCancelButtons AddAcceptCancelRow(QDialog* dialog, QWidget* parent, QBoxLayout* outer,
                                              const AcceptCancelRow& wanted) {
  AcceptCancelButtons b;
  b.accept = MakeButton(parent, wanted.acceptName, wanted.acceptCaption);
  b.accept->setDefault(wanted.acceptIsDefault);
  b.cancel = MakeButton(parent, wanted.cancelName, wanted.cancelCaption);
  b.row = new QHBoxLayout();
  for (QPushButton* l : wanted.leading) b.row->addWidget(l);
  b.row->addStretch();
  for (QPushButton* x : wanted.before) b.row->addWidget(x);
  b.row->addWidget(b.accept);
  b.row->addWidget(b.cancel);
  outer->addLayout(b.row);
  if (wanted.cancelRejects) QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return b;
}

inline AcceptCancelButtons AddAcceptCancelRow(QDialog* dialog, QBoxLayout* outer, const AcceptCancelRow& wanted) {
  return AddAcceptCancelRow(dialog, dialog, outer, wanted);
}

}  // namespace lark::ui
