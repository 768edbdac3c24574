/*
 * Turns calendar-month steps into whole dates by counting months from year zero and clamping the
 * day into the target month.
 */
#include "common/src/month_steps.h"

#include <algorithm>

namespace lark {

TDateTime MonthDay(int year, int month, int day) {
  return *EncodeDate(year, month, std::clamp(day, 1, DaysInMonth(year, month)));
}

TDateTime MonthsOn(TDateTime date, int months, int day) {
  const CivilDate d = DecodeDate(date);
  // For example, 2024-01-31 plus 1 gives index 24289, which is year 2024 and month 2, and day 31
  // clamps to 29.
  const int index = d.year * 12 + (d.month - 1) + months;
  return MonthDay(index / 12, index % 12 + 1, day);
}

TDateTime MonthsOn(TDateTime date, int months) { return MonthsOn(date, months, DecodeDate(date).day); }

}  // namespace lark
