/*
 * Works out the due dates of own reminders from their period and stores new ones. MonthsOf maps
 * each period to its step in months, with 0 for a one-off or any other text. FirstDueDate and
 * NextOwnDate use that step to decide whether a date repeats.
 */
#include "services/src/reminders/own_reminders.h"

#include "common/src/month_steps.h"
#include "data/src/own_reminder_table.h"
#include "data/src/table_handle.h"

namespace lark::services {
namespace {

int MonthsOf(const QString& period) {
  if (period == kPeriodMonthly) return 1;
  if (period == kPeriodQuarterly) return 3;
  if (period == kPeriodAnnual) return 12;
  return 0;
}

}  // namespace

TDateTime FirstDueDate(const QString& period, TDateTime chosen, int day, TDateTime today) {
  today = DateOf(today);
  if (period == kPeriodMonthly) {
    const CivilDate t = DecodeDate(today);
    const TDateTime date = MonthDay(t.year, t.month, day);
    // A monthly day before today moves one month on, with the asked day passed to MonthsOn.
    return date < today ? MonthsOn(date, 1, day) : date;
  }
  TDateTime date = DateOf(chosen);
  const int step = MonthsOf(period);
  // A one-off keeps its chosen date even when it lies in the past.
  if (step == 0) return date;
  // Stepping from the chosen date each time keeps its day through short months.
  for (int n = 1; date < today; ++n) date = MonthsOn(DateOf(chosen), n * step);
  return date;
}

std::optional<TDateTime> NextOwnDate(const QString& period, TDateTime date, int dayOfMonth) {
  const int step = MonthsOf(period);
  if (step == 0) return std::nullopt;
  // A monthly step passes the stored day to MonthsOn. Other periods, and a monthly one with a day
  // of 0 or less, step from the date alone.
  if (step == 1 && dayOfMonth > 0) return MonthsOn(date, 1, dayOfMonth);
  return MonthsOn(date, step);
}

void AppendOwnReminder(data::TDM& dm, const OwnReminder& r) {
  data::AppendOwnReminder(dm, {DateOf(r.nextDate), r.period, r.dayOfMonth, r.details});
}

bool HasOwnReminders(data::TDM& dm) {
  data::TableHandle h(dm, data::ownreminder::kObject);
  h->Open();
  return !h->IsEmpty();
}

}  // namespace lark::services
