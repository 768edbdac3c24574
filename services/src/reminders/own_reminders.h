// The user's own reminders in TOwnReminders: their periods, the first due
// date of a new or edited reminder, the step after a reminder was produced,
// and appending a row (also used by other subsystems for one-off reminders).
#pragma once

#include <QString>
#include <optional>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr char kPeriodMonthly[] = "Monthly";
inline constexpr char kPeriodQuarterly[] = "Quarterly";
inline constexpr char kPeriodAnnual[] = "Annual";
inline constexpr char kPeriodOneOff[] = "One off";
// The longest reminder text the windows take (the field holds 90).
inline constexpr int kOwnTextLength = 80;

struct OwnReminder {
  QString period;
  TDateTime nextDate = 0;
  int dayOfMonth = 1;  // the day of a monthly reminder, 1 otherwise
  QString details;
  bool operator==(const OwnReminder& o) const {
    return period == o.period && nextDate == o.nextDate && dayOfMonth == o.dayOfMonth && details == o.details;
  }
};

// The first due date: a monthly reminder on `day` of this month, or of the
// next when that lies before today; an annual or quarterly one on the chosen
// date, stepped on by its period until it is not before today; a one-off on
// the chosen date.
TDateTime FirstDueDate(const QString& period, TDateTime chosen, int day, TDateTime today);
// The due date after `date` was produced: one calendar month (on dayOfMonth),
// three months or one year on; nothing for a one-off, which is deleted.
std::optional<TDateTime> NextOwnDate(const QString& period, TDateTime date, int dayOfMonth);

// Appends the row (the date part of nextDate).
void AppendOwnReminder(data::TDM& dm, const OwnReminder& r);
bool HasOwnReminders(data::TDM& dm);

}  // namespace lark::services
