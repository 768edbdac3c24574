/*
 * Checks the date and time encoding. Civil dates map to day numbers counted from 1899-12-30 as day
 * 0. The stored form shifts those numbers so that 0001-01-01 becomes day 1, and counts
 * milliseconds from there. Each test traces known values through encode, decode and the stored
 * conversion and back. This includes days before day 0, where the whole part and the fractional
 * part count in opposite directions.
 */
#include <gtest/gtest.h>

#include "common/src/datetime.h"

namespace types_datetime_test {

using namespace lark;

namespace {

TEST(DateEncode, KnownDayNumbers) {
  const struct { int y, m, d; double v; } cases[] = {
      {1899, 12, 30, 0},     {1900, 1, 1, 2},      {2000, 1, 1, 36526},     {1800, 1, 1, -36522},
      {2024, 2, 29, 45351},  {1, 1, 1, -693593},   {9999, 12, 31, 2958465}, {1850, 6, 15, -18095},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    ASSERT_EQ(EncodeDate(c.y, c.m, c.d), c.v);
    EXPECT_EQ(DecodeDate(c.v), (CivilDate{c.y, c.m, c.d}));
    // The stored day is the day number plus 693594. For 0001-01-01 that is -693593 + 693594 = 1,
    // which the check after the loop also states.
    EXPECT_EQ(ToStoredDate(c.v), static_cast<int32_t>(c.v) + 693594);
    EXPECT_EQ(FromStoredDate(ToStoredDate(c.v)), c.v);
  }
  EXPECT_EQ(ToStoredDate(*EncodeDate(1, 1, 1)), 1);
}

TEST(DateEncode, RejectsImpossibleDates) {
  EXPECT_FALSE(EncodeDate(2023, 2, 29));
  EXPECT_FALSE(EncodeDate(1900, 2, 29));
  EXPECT_TRUE(EncodeDate(2000, 2, 29));
  EXPECT_FALSE(EncodeDate(2024, 13, 1));
  EXPECT_FALSE(EncodeDate(2024, 4, 31));
  EXPECT_FALSE(EncodeDate(2024, 1, 0));
  EXPECT_FALSE(EncodeDate(0, 1, 1));
  EXPECT_FALSE(EncodeDate(10000, 1, 1));
  EXPECT_FALSE(EncodeTime(24, 0, 0, 0));
  EXPECT_FALSE(EncodeTime(0, 60, 0, 0));
}

TEST(DateTimeStored, RoundTripsDateAndTime) {
  const struct { int y, mo, d, h, mi, s, ms; } cases[] = {
      {2024, 2, 29, 13, 45, 30, 250}, {1899, 12, 30, 0, 0, 0, 1},   {1850, 6, 15, 6, 0, 0, 0},
      {1899, 12, 29, 23, 59, 59, 999}, {1, 1, 1, 12, 0, 0, 0},     {9999, 12, 31, 23, 59, 59, 0},
      {2000, 3, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi);
    const double day = *EncodeDate(c.y, c.mo, c.d);
    const double time = *EncodeTime(c.h, c.mi, c.s, c.ms);
    // Before 1899 the whole part counts back while the time still counts forward.
    const TDateTime dt = day >= 0 ? day + time : day - time;
    const double stored = ToStoredDateTime(dt);
    // For 1850-06-15 06:00 the value is -18095.25. The stored count is still (-18095 + 693594) *
    // 86400000 + 6 * 3600000 milliseconds, so the time adds forward from the start of the day.
    const int64_t expected = (static_cast<int64_t>(day) + 693594) * 86400000 +
                             ((c.h * 60 + c.mi) * 60 + c.s) * 1000 + c.ms;
    EXPECT_EQ(stored, static_cast<double>(expected));
    const TDateTime back = FromStoredDateTime(stored);
    EXPECT_EQ(DecodeDate(back), (CivilDate{c.y, c.mo, c.d}));
    const CivilTime t = DecodeTime(back);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.mi);
    EXPECT_EQ(t.second, c.s);
    EXPECT_EQ(t.msec, c.ms);
  }
}

TEST(DateTimeStored, TimeJustBeforeMidnightStaysOnItsDay) {
  // A fraction just below 1 must not round up into the next day, whether it is decoded directly or
  // after the millisecond round trip.
  const TDateTime dt = 45351.0 + 0.99999999999;
  EXPECT_EQ(DecodeDate(dt), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(DecodeDate(FromStoredDateTime(ToStoredDateTime(dt))), (CivilDate{2024, 2, 29}));
  // A NaN stored value reads back as day 0.
  EXPECT_EQ(FromStoredDateTime(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace

}  // namespace types_datetime_test
