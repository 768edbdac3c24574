/*
 * Writes and reads four fields of TOwnReminders: NextTranDate, Period, DayofMonth and Details. The
 * table's other columns are neither set on append nor read back here.
 */
#include "data/src/own_reminder_table.h"

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"

namespace lark::data {

// Append opens a new row that the four setters fill before Post stores it; dayOfMonth is written
// as given, with no range check in this code.
void AppendOwnReminder(TDM& dm, const OwnReminderRow& row) {
  using namespace ownreminder;
  TableHandle t(dm, kObject);
  t->Open();
  t->Append();
  t->FieldByName(kNextTranDate).SetAsDateTime(row.nextTranDate);
  t->FieldByName(kPeriod).SetAsString(QStringToWin1252(row.period));
  t->FieldByName(kDayofMonth).SetAsInteger(row.dayOfMonth);
  t->FieldByName(kDetails).SetAsString(QStringToWin1252(row.details));
  t->Post();
}

std::vector<OwnReminderRow> OwnReminders(TDM& dm) {
  using namespace ownreminder;
  TableHandle t(dm, kObject);
  t->Open();
  std::vector<OwnReminderRow> rows;
  for (t->First(); !t->Eof(); t->Next()) {
    OwnReminderRow r;
    r.nextTranDate = t->FieldByName(kNextTranDate).AsDateTime();
    r.period = QStringFromWin1252(t->FieldByName(kPeriod).AsString());
    r.dayOfMonth = t->FieldByName(kDayofMonth).AsInteger();
    r.details = QStringFromWin1252(t->FieldByName(kDetails).AsString());
    rows.push_back(r);
  }
  return rows;
}

}  // namespace lark::data
