// Typed access to the user's own reminders TOwnReminders of "Reminders.sdb":
// one row as a value, appending one and reading them back. Every call opens
// its own handle and closes it again.
#pragma once

#include <QString>
#include <vector>

#include "common/src/datetime.h"

namespace lark::data {

class TDM;

namespace ownreminder {
inline constexpr char kObject[] = "TOwnReminders";
inline constexpr char kNextTranDate[] = "NextTranDate";
inline constexpr char kPeriod[] = "Period";
inline constexpr char kDayofMonth[] = "DayofMonth";
inline constexpr char kDetails[] = "Details";
inline constexpr char kNextTranDateIndex[] = "NextTranDateIndex";
inline constexpr char kDetailsIndex[] = "DetailsIndex";
inline constexpr char kPeriodDetailsIndex[] = "PeriodDetailsIndex";
}  // namespace ownreminder

struct OwnReminderRow {
  TDateTime nextTranDate = 0;
  QString period;  // "Monthly", "Quarterly", "Annual", "One off"
  int dayOfMonth = 1;
  QString details;
};

void AppendOwnReminder(TDM& dm, const OwnReminderRow& row);
// Every row, in next-date order.
std::vector<OwnReminderRow> OwnReminders(TDM& dm);

}  // namespace lark::data
