// Controls shared by the reminder windows: the date picker in the short date
// format and its conversion, and the day-of-month field.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QSpinBox>

#include "common/qt/locale_format.h"
#include "data/ui/widget_factory.h"
#include "common/src/datetime.h"

namespace lark::reminders_ui {

using lark::FromQDate;
using lark::ToQDate;
using ui::MakeDatePicker;

inline QSpinBox* MakeNumber(QWidget* parent, const char* name, int low, int high) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(low, high);
  return s;
}

}  // namespace lark::reminders_ui
