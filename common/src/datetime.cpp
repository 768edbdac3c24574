/*
 * Converts between calendar dates and day counts since 1970 with integer arithmetic. It shifts
 * those counts by kEpoch1899 to get TDateTime day numbers, and by kDateDelta to get the engine's
 * stored day numbers. A time is the fraction of a day in milliseconds. Decoding truncates for the
 * day and takes the time from the absolute fraction, so before 1899 the fraction still counts
 * forward from midnight.
 */
#include "common/src/datetime.h"

#include <cmath>

namespace lark {
namespace {

// Days since 1 January 1970 for a proleptic Gregorian date (H. Hinnant's
// civil-day algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day falls at the end of a year. 400-year eras of
  // 146097 days keep the arithmetic inside an era non-negative.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The day count since 1970 of TDateTime zero (-25569). DecodeDate adds it to reach DaysFromCivil's
// scale.
const int64_t kEpoch1899 = DaysFromCivil(1899, 12, 30);

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsValidDate(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

std::optional<TDateTime> EncodeDate(int y, int m, int d) {
  if (!IsValidDate(y, m, d)) return std::nullopt;
  return static_cast<TDateTime>(DaysFromCivil(y, m, d) - kEpoch1899);
}

std::optional<TDateTime> EncodeTime(int h, int mi, int s, int ms) {
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return std::nullopt;
  // For example, 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  return static_cast<TDateTime>(((h * 60 + mi) * 60 + s) * 1000 + ms) / kMSecsPerDay;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }

CivilDate DecodeDate(TDateTime dt) {
  return CivilFromDays(static_cast<int64_t>(std::trunc(dt)) + kEpoch1899);
}

CivilTime DecodeTime(TDateTime dt) {
  int64_t ms = std::llround(std::fabs(dt - std::trunc(dt)) * kMSecsPerDay);
  // Rounding to the nearest millisecond can reach a whole day, as for a fraction of 0.9999999999.
  // That is clamped to 23:59:59.999 rather than rolling into the next day.
  if (ms >= kMSecsPerDay) ms = kMSecsPerDay - 1;
  CivilTime t;
  t.msec = static_cast<int>(ms % 1000); ms /= 1000;
  t.second = static_cast<int>(ms % 60); ms /= 60;
  t.minute = static_cast<int>(ms % 60);
  t.hour = static_cast<int>(ms / 60);
  return t;
}

int32_t ToStoredDate(TDateTime dt) {
  // For example, TDateTime 0 (30 December 1899) is stored as 693594, and 2 (1 January 1900) as
  // 693596.
  return kDateDelta + static_cast<int32_t>(std::trunc(dt));
}

TDateTime FromStoredDate(int32_t dayNumber) {
  return static_cast<TDateTime>(dayNumber - kDateDelta);
}

double ToStoredDateTime(TDateTime dt) {
  // The time part counts forward from midnight even for days before 1899,
  // whose TDateTime has a negative whole part but a positive time fraction.
  const int64_t day = kDateDelta + static_cast<int64_t>(std::trunc(dt));
  int64_t ms = std::llround(std::fabs(dt - std::trunc(dt)) * kMSecsPerDay);
  if (ms >= kMSecsPerDay) ms = kMSecsPerDay - 1;  // stay on the day DecodeDate reports
  return static_cast<double>(day * kMSecsPerDay + ms);
}

TDateTime FromStoredDateTime(double msecs) {
  // Non-finite or huge input gives 0 rather than overflowing llround. Below kDateDelta the day is
  // negative and the time is subtracted, as ToStoredDateTime expects: day -1 with a quarter day of
  // milliseconds gives -1.25.
  if (!std::isfinite(msecs) || std::fabs(msecs) > 9.0e17) return 0;
  const int64_t total = std::llround(msecs);
  const int64_t day = total / kMSecsPerDay - kDateDelta;
  const double frac = static_cast<double>(total % kMSecsPerDay) / kMSecsPerDay;
  return day >= 0 ? day + frac : day - frac;
}

}  // namespace lark
