// Typed access to the account reminders TReminders and the reminders waiting
// to be cleared TReminderDisp of "Reminders.sdb" (the user's own reminders
// are in own_reminder_table.h), with the names the schema catalogue gives
// them and their fields; the display cache TCacheReminders carries the
// fields of TReminderDisp. Every call opens its own handle and closes it.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/src/datetime.h"

namespace lark::data {

class TDM;

namespace reminder {
inline constexpr char kObject[] = "TReminders";
inline constexpr char kPeriod[] = "Period";
inline constexpr char kSystem[] = "System";
inline constexpr char kRemType[] = "RemType";
inline constexpr char kAccount[] = "Account";
inline constexpr char kMonthday[] = "Monthday";
inline constexpr char kNextDate[] = "NextDate";
inline constexpr char kMessagetxt[] = "Messagetxt";
inline constexpr char kNextDateIndex[] = "NextDateIndex";
inline constexpr char kAccountIndex[] = "AccountIndex";
}  // namespace reminder

namespace reminderdisp {
inline constexpr char kObject[] = "TReminderDisp";
inline constexpr char kCache[] = "TCacheReminders";
inline constexpr char kDispDate[] = "DispDate";
inline constexpr char kMessagetxt[] = "Messagetxt";
inline constexpr char kClear[] = "Clear";
inline constexpr char kDispDateIndex[] = "DispDateIndex";
}  // namespace reminderdisp

struct AccountReminderRow {
  QString period;
  bool system = false;
  QString remType;  // "Pay" or "State"
  QString account;
  int monthday = 0;
  TDateTime nextDate = 0;
  QString message;
};

// The row of the account and type, both matched without regard to case.
std::optional<AccountReminderRow> FindAccountReminder(TDM& dm, const QString& account, const QString& remType);
// Overwrites the row FindAccountReminder finds for the row's account and
// type, or appends one.
void PutAccountReminder(TDM& dm, const AccountReminderRow& row);
void AppendAccountReminder(TDM& dm, const AccountReminderRow& row);
// Every row, in table order.
std::vector<AccountReminderRow> AccountReminders(TDM& dm);

struct ReminderDisplayRow {
  TDateTime dispDate = 0;
  QString message;
  QString clear;  // "n" when written, "Y" once the user has cleared it
};

// Every row of TReminderDisp, in display-date order.
std::vector<ReminderDisplayRow> ReminderDisplayRows(TDM& dm);

}  // namespace lark::data
