// Date-times as the program keeps them: days since 30 December 1899 with the
// time of day as the fraction (day 0 is the engine's null). Plus the two
// encodings the table engine stores: ftDate (day number counting 1 January of
// year 1 as day 1) and ftDateTime (that day number times 86 400 000 plus the
// milliseconds since midnight, as a 64-bit float).
#pragma once

#include <cstdint>
#include <optional>

namespace lark {

using TDateTime = double;

// Days from 1 January of year 1 (day 1) to 30 December 1899.
constexpr int32_t kDateDelta = 693594;
constexpr int64_t kMSecsPerDay = 86400000;

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate& o) const { return year == o.year && month == o.month && day == o.day; }
};

struct CivilTime {
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);  // years 1..9999

// Whole-day value of a calendar date; nothing for an impossible date.
std::optional<TDateTime> EncodeDate(int year, int month, int day);
std::optional<TDateTime> EncodeTime(int hour, int minute, int second, int msec);
CivilDate DecodeDate(TDateTime dt);
CivilTime DecodeTime(TDateTime dt);
// Day number of the date part, as the engine's `ftDate` stores it.
int32_t ToStoredDate(TDateTime dt);
TDateTime FromStoredDate(int32_t dayNumber);
// The engine's `ftDateTime` value (milliseconds since 1 January of year 1 minus one day).
double ToStoredDateTime(TDateTime dt);
TDateTime FromStoredDateTime(double msecs);

// Date part only (truncated towards the earlier day for times before 1899).
TDateTime DateOf(TDateTime dt);

}  // namespace lark
