/*
 * Reads and writes TReminders rows as AccountReminderRow and lists TReminderDisp as
 * ReminderDisplayRow. Write and Read are the one place the seven reminder fields are mapped, so
 * the find, put, append and list calls agree on them. LocateAccountReminder is shared by find and
 * put, so both match a row the same way.
 */
#include "data/src/reminder_tables.h"

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using engine::TTblTable;
using engine::TTblValue;

QString Text(TTblTable& t, const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); }

// Rewinds to First, then locates on the two fields joined as "Account;RemType" with one value per
// field, both compared without regard to case; on success the cursor stays on the matching row.
bool LocateAccountReminder(TTblTable& t, const QString& account, const QString& remType) {
  t.First();
  return t.Locate(std::string(reminder::kAccount) + ";" + reminder::kRemType,
                  {TTblValue(QStringToWin1252(account)), TTblValue(QStringToWin1252(remType))},
                  engine::loCaseInsensitive);
}

void Write(TTblTable& t, const AccountReminderRow& row) {
  using namespace reminder;
  t.FieldByName(kPeriod).SetAsString(QStringToWin1252(row.period));
  t.FieldByName(kSystem).SetAsBoolean(row.system);
  t.FieldByName(kRemType).SetAsString(QStringToWin1252(row.remType));
  t.FieldByName(kAccount).SetAsString(QStringToWin1252(row.account));
  t.FieldByName(kMonthday).SetAsInteger(row.monthday);
  t.FieldByName(kNextDate).SetAsDateTime(row.nextDate);
  t.FieldByName(kMessagetxt).SetAsString(QStringToWin1252(row.message));
}

AccountReminderRow Read(TTblTable& t) {
  using namespace reminder;
  AccountReminderRow r;
  r.period = Text(t, kPeriod);
  r.system = t.FieldByName(kSystem).AsBoolean();
  r.remType = Text(t, kRemType);
  r.account = Text(t, kAccount);
  r.monthday = t.FieldByName(kMonthday).AsInteger();
  r.nextDate = t.FieldByName(kNextDate).AsDateTime();
  r.message = Text(t, kMessagetxt);
  return r;
}

}  // namespace

std::optional<AccountReminderRow> FindAccountReminder(TDM& dm, const QString& account, const QString& remType) {
  TableHandle t(dm, reminder::kObject);
  t->Open();
  if (!LocateAccountReminder(*t, account, remType)) return std::nullopt;
  return Read(*t);
}

// Works as an upsert: a located row is put in edit mode, otherwise a new one is appended. Either
// way Write sets all seven fields, so an edit also replaces the stored account and type with the
// casing of row.
void PutAccountReminder(TDM& dm, const AccountReminderRow& row) {
  TableHandle t(dm, reminder::kObject);
  t->Open();
  if (LocateAccountReminder(*t, row.account, row.remType))
    t->Edit();
  else
    t->Append();
  Write(*t, row);
  t->Post();
}

void AppendAccountReminder(TDM& dm, const AccountReminderRow& row) {
  TableHandle t(dm, reminder::kObject);
  t->Open();
  t->Append();
  Write(*t, row);
  t->Post();
}

std::vector<AccountReminderRow> AccountReminders(TDM& dm) {
  TableHandle t(dm, reminder::kObject);
  t->Open();
  std::vector<AccountReminderRow> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back(Read(*t));
  return rows;
}

std::vector<ReminderDisplayRow> ReminderDisplayRows(TDM& dm) {
  using namespace reminderdisp;
  TableHandle t(dm, kObject);
  t->Open();
  std::vector<ReminderDisplayRow> rows;
  for (t->First(); !t->Eof(); t->Next())
    rows.push_back({t->FieldByName(kDispDate).AsDateTime(), Text(*t, kMessagetxt), Text(*t, kClear)});
  return rows;
}

}  // namespace lark::data
