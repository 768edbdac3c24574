// Controls shared by the reminder windows: the date picker in the short date
// format and its conversion, and the day-of-month field.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QSpinBox>

#include "common/qt/locale_format.h"
#include "common/src/datetime.h"

namespace lark::reminders_ui {

inline QDate ToQDate(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  return QDate(c.year, c.month, c.day);
}

inline TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()).value_or(0); }

inline QDateEdit* MakeDatePicker(QWidget* parent, const char* name) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setDisplayFormat(ShortDateFormat());
  e->setCalendarPopup(true);
  return e;
}

inline QSpinBox* MakeNumber(QWidget* parent, const char* name, int low, int high) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  return s;
}

}  // namespace lark::reminders_ui
