// Reading and writing a field of the current record as the program's types:
// text converted from and to Windows-1252, and values that the tables keep
// empty (null) rather than blank, zero or day 0.
#pragma once

#include <QString>

#include "common/qt/text_qt.h"
#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data::fields {

inline QString Text(engine::TTblDataset& t, const char* field) {
  return QStringFromWin1252(t.FieldByName(field).AsString());
}

// Empty text leaves the field empty.
inline void SetText(engine::TTblDataset& t, const char* field, const QString& v) {
  if (v.isEmpty()) t.FieldByName(field).Clear();
  else t.FieldByName(field).SetAsString(QStringToWin1252(v));
}

// Zero leaves the field empty.
inline void SetMoney(engine::TTblDataset& t, const char* field, Money v) {
  if (v.IsZero()) t.FieldByName(field).Clear();
  else t.FieldByName(field).SetAsMoney(v);
}

// Day 0 (the engine's null) leaves the field empty.
inline void SetDateTime(engine::TTblDataset& t, const char* field, TDateTime v) {
  if (v == 0) t.FieldByName(field).Clear();
  else t.FieldByName(field).SetAsDateTime(v);
}

}  // namespace lark::data::fields
