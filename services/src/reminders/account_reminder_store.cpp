/*
 * Keeps the system reminders of accounts in the TReminders table. It passes reminder generation
 * and display to callbacks given at construction. Each table operation opens its own handle,
 * converts text to Windows-1252, and finds rows by case-insensitive Locate. The next date of a
 * reminder comes from its day of the month and the day returned by the today callback.
 */
#include "services/src/reminders/account_reminder_store.h"

#include <algorithm>
#include <vector>

#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"

namespace lark::services {
namespace {

using engine::TTblTable;
using engine::TTblValue;

constexpr char kObject[] = "TReminders";

std::string Table(const QString& s) { return QStringToWin1252(s); }

}  // namespace

// Gives the date on `day` in this month when that day is today or later, otherwise in next month.
// The day is clamped to the month's length. For example, day 31 asked on the 15th of a 30-day
// month gives the 30th. Day 5 asked on the 20th of December gives the 5th of January of the next
// year.
TDateTime NextMonthDay(int day, TDateTime today) {
  const CivilDate t = DecodeDate(today);
  int year = t.year, month = t.month;
  if (day < t.day) {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return *EncodeDate(year, month, std::clamp(day, 1, DaysInMonth(year, month)));
}

AccountReminderStore::AccountReminderStore(data::TDM& dm, std::function<TDateTime()> today,
                                           std::function<void()> generate, std::function<void()> fillDisplay)
    : dm_(dm), today_(std::move(today)), generate_(std::move(generate)), fillDisplay_(std::move(fillDisplay)) {}

void AccountReminderStore::AddSystemReminder(const QString& period, bool system, const QString& remType,
                                             const QString& message, int day, const QString& accountName) {
  const TDateTime next = NextMonthDay(day, today_());
  data::TableHandle h(dm_, kObject);
  TTblTable& t = *h;
  t.Open();
  t.First();
  // An existing reminder of the same account and type is overwritten in place, so adding twice
  // leaves one row; the System flag plays no part in this lookup.
  if (t.Locate("Account;RemType", {TTblValue(Table(accountName)), TTblValue(Table(remType))},
               engine::loCaseInsensitive))
    t.Edit();
  else
    t.Append();
  t.FieldByName("Period").SetAsString(Table(period));
  t.FieldByName("System").SetAsBoolean(system);
  t.FieldByName("RemType").SetAsString(Table(remType));
  t.FieldByName("Account").SetAsString(Table(accountName));
  t.FieldByName("Monthday").SetAsInteger(day);
  t.FieldByName("NextDate").SetAsDateTime(next);
  t.FieldByName("Messagetxt").SetAsString(Table(message));
  t.Post();
}

void AccountReminderStore::RemoveSystemReminder(bool system, const QString& remType, const QString& accountName) {
  data::TableHandle h(dm_, kObject);
  TTblTable& t = *h;
  t.Open();
  const std::vector<TTblValue> key = {TTblValue(system), TTblValue(Table(remType)), TTblValue(Table(accountName))};
  // Locate restarts from the first row after each delete, so every matching row is removed.
  for (t.First(); t.Locate("System;RemType;Account", key, engine::loCaseInsensitive); t.First()) t.Delete();
}

void AccountReminderStore::RemoveAccountReminders(const QString& accountName) {
  data::TableHandle h(dm_, kObject);
  TTblTable& t = *h;
  t.Open();
  const std::string name = Table(accountName);
  // Deleting moves to the following row, which is tested in turn.
  for (t.First(); !t.Eof();) {
    // Compared exactly, not case-insensitively as in the Locate lookups.
    if (t.FieldByName("Account").AsString() == name)
      t.Delete();
    else
      t.Next();
  }
}

void AccountReminderStore::GenerateReminders() {
  // An empty callback makes the call do nothing.
  if (generate_) generate_();
}

void AccountReminderStore::FillReminderDisplay() {
  if (fillDisplay_) fillDisplay_();
}

}  // namespace lark::services
