// Small pieces the entry windows share: a sorted list filled with its
// selection, the chosen entry, the red mark of a number field that failed
// its check, leaving amount, date and details fields, the button row and the
// card search's account.
#pragma once

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <optional>

#include "common/qt/dialogutils.h"
#include "common/src/silent_abort.h"
#include "common/qt/locale_format.h"
#include "data/src/friendly_names.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/entry/short_codes.h"
#include "ledger/ui/accounts/account_widgets.h"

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

// Leaving a date field: a text that is no date has had its box, turns red,
// keeps the focus and ends the handler; otherwise it is rewritten in the
// short date format and its date returned.
inline TDateTime DateFieldExit(QLineEdit* edit) {
  const std::optional<TDateTime> d = ReadDate(edit->text());
  MarkRed(edit, !d);
  if (!d) {
    edit->setFocus();
    Abort();
  }
  edit->setText(DateToShortText(*d));
  return *d;
}

// Leaving a details field: a short code is expanded; the focus stays when
// the code is not set, else moves to `next`.
inline void DetailsFieldExit(data::Tdc& dc, QLineEdit* details, QWidget* next) {
  const std::optional<QString> text = ExpandShortCode(dc, details->text());
  if (!text) return;
  details->setText(*text);
  if (*text == kShortCodeNotSet) details->setFocus();
  else next->setFocus();
}

// "Find by Card Number": the card search gives the Name of the account
// found, empty when it failed, nothing when it was cancelled (abort). The
// account found is selected by its display name.
inline void SelectCardSearchResult(data::Tdc& dc, QComboBox* accName, const std::optional<QString>& found) {
  if (!found) Abort();
  if (found->isEmpty()) {
    ErrorBox("Card Search Form Failed");
    Abort();
  }
  accName->setCurrentIndex(accName->findText(FriendlyNames::MergedNameOf(dc, *found), Qt::MatchExactly));
}

// The button row of the deposit and withdrawal windows: "OK" (the default)
// and "Cancel" (rejects), after "Find by Card Number" when `cardButton`
// names that button, which stays disabled until a card search is set.
struct EntryButtons {
  QPushButton* ok = nullptr;
  QPushButton* card = nullptr;
};
inline EntryButtons AddEntryButtons(QDialog* w, QBoxLayout* outer, const char* cardButton = nullptr) {
  EntryButtons b;
  const ui::AcceptCancelButtons row = ui::AddAcceptCancelRow(w, outer, {"OkButton1", "OK", "CancelButton", "Cancel"});
  b.ok = row.accept;
  if (!cardButton) return b;
  b.card = ui::MakeButton(w, cardButton, "Find by Card Number");
  b.card->setEnabled(false);
  row.row->insertWidget(row.row->indexOf(b.ok), b.card);
  // Tab follows the line: the card search, then OK and Cancel.
  QWidget::setTabOrder(b.card, b.ok);
  QWidget::setTabOrder(b.ok, row.cancel);
  return b;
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
