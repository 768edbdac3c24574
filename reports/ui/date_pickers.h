// Date pickers of the statement and search windows: conversion between
// TDateTime and QDate and a calendar drop-down with a latest date.
#pragma once

#include <QDate>
#include <QDateEdit>

#include "common/qt/locale_format.h"
#include "data/ui/widget_factory.h"
#include "common/src/datetime.h"

namespace lark::reports {

using lark::FromQDate;
using lark::ToQDate;

// A picker that offers no date after `latest`.
inline QDateEdit* MakeDatePicker(QWidget* parent, const char* name, TDateTime value, TDateTime latest) {
  QDateEdit* e = ui::MakeDatePicker(parent, name);
  e->setMaximumDate(ToQDate(latest));
  e->setDate(ToQDate(value));
  return e;
}

}  // namespace lark::reports
