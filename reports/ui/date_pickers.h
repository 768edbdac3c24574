// Date pickers of the statement and search windows: conversion between
// TDateTime and QDate and a calendar drop-down with a latest date.
#pragma once

#include <QDate>
#include <QDateEdit>

#include "common/qt/locale_format.h"
#include "common/src/datetime.h"

namespace lark::reports {

inline QDate ToQDate(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  return QDate(c.year, c.month, c.day);
}

inline TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()).value_or(0); }

inline QDateEdit* MakeDatePicker(QWidget* parent, const char* name, TDateTime value, TDateTime latest) {
  auto* e = new QDateEdit(parent);
  e->setObjectName(name);
  e->setCalendarPopup(true);
  e->setDisplayFormat(ShortDateFormat());
  e->setMaximumDate(ToQDate(latest));
  e->setDate(ToQDate(value));
  return e;
}

}  // namespace lark::reports
