// A calendar for a typed date field: a small calendar button at the field's
// end opens a month view; the day chosen is written into the field in the
// user's short date format, as if typed (the field's editingFinished runs).
// Typing a date stays as it was.
#pragma once

class QLineEdit;

namespace lark::ui {

// The button's action is named after the field plus "Calendar"; the month
// view, while open, is a top-level widget named "DatePopup".
void AddCalendar(QLineEdit* edit);

}  // namespace lark::ui
