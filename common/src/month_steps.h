// Calendar-month steps on whole dates. A day of the month that the month does
// not have (31 in a 30-day month, 29 to 31 in a short February) falls on the
// month's last day, so every step forms a date.
#pragma once

#include "common/src/datetime.h"

namespace lark {

// Day `day` of the month, moved into 1..the month's last day.
TDateTime MonthDay(int year, int month, int day);
// The date `months` calendar months on (back when negative), on day `day`
// of that month (its last day when shorter); the date part only.
TDateTime MonthsOn(TDateTime date, int months, int day);
// The same keeping the date's own day of the month.
TDateTime MonthsOn(TDateTime date, int months);

}  // namespace lark
