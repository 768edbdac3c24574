// Small pieces the deposit, withdrawal and transfer windows share: a sorted
// list filled with its selection, the chosen entry, and the red mark of a
// number field that failed its check.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <map>

#include "ledger/src/entry_form_common.h"

namespace lark::ledger::entry_ui {

inline void Fill(QComboBox* list, const Choices& c) {
  const QSignalBlocker quiet(list);
  list->clear();
  list->addItems(c.items);
  list->setCurrentIndex(c.selected);
}

// The selected entry; empty when nothing is selected.
inline QString Chosen(const QComboBox* list) { return list->currentIndex() >= 0 ? list->currentText() : QString(); }

inline void MarkRed(QLineEdit* edit, bool red) {
  edit->setStyleSheet(red ? "QLineEdit { background-color: red; }" : QString());
}

inline bool IsRed(const QLineEdit* edit) { return !edit->styleSheet().isEmpty(); }

// Leaving an amount field: a text that is no amount has had its box, turns
// red and keeps the focus.
inline void AmountFieldExit(QLineEdit* edit) {
  const bool ok = ReadAmount(edit->text()).has_value();
  MarkRed(edit, !ok);
  if (!ok) edit->setFocus();
}

// The widget of each field a window's checks can name.
using FieldWidgets = std::map<EntryField, QWidget*>;

// A failed check's field gets the focus; an edit field is marked red or not.
inline void FocusField(const FieldWidgets& fields, EntryField field, bool red) {
  const auto it = fields.find(field);
  if (it == fields.end() || !it->second) return;
  if (auto* edit = qobject_cast<QLineEdit*>(it->second)) MarkRed(edit, red);
  it->second->setFocus();
}

}  // namespace lark::ledger::entry_ui
