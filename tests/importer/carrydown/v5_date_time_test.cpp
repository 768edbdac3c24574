// The "Passfile" date-time of the old settings reads the same under any
// locale of the converting machine.
#include <gtest/gtest.h>

#include <QLocale>

#include "importer/src/carrydown/v5_date_time.h"

namespace carrydown_v5_date_time_test {

using namespace lark;

// Each text is parsed twice, once with the C locale as the default and once with US English, and
// must give the same result under both.
TEST(V5DateTime, TheFormsVersion5WroteReadAlikeUnderEveryLocale) {
  const TDateTime day = *EncodeDate(2009, 3, 25);
  // 14:05 as a fraction of a day, since TDateTime counts whole days: (14 × 3600 + 5 × 60) / 86400
  // = 50700 / 86400 ≈ 0.587. Seconds are added the same way, as 36 / 86400.
  const double at1405 = (14 * 3600 + 5 * 60) / 86400.0;
  const struct {
    const char* text;
    std::optional<TDateTime> expected;
  } cases[] = {
      {"25/03/2009 14:05:36", day + at1405 + 36 / 86400.0},
      {"25/3/2009 14:05:36", day + at1405 + 36 / 86400.0},
      {" 25/03/2009  14:05 ", day + at1405},
      {"25.03.2009 14:05:36", day + at1405 + 36 / 86400.0},
      {"25-03-2009 2:05:36 pm", day + at1405 + 36 / 86400.0},
      {"25/03/2009 02:05 AM", day + (2 * 3600 + 5 * 60) / 86400.0},
      {"2009-03-25 14:05:36", day + at1405 + 36 / 86400.0},
      {"25/03/2009", day},
      // Day first, whatever the locale writes first.
      {"03/04/2009 00:00:00", *EncodeDate(2009, 4, 3)},
      {"31/02/2009 10:00:00", std::nullopt},
      {"25/03/2009 25:00:00", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  // US English writes the month first. "03/04/2009" must still come out as 3 April under it, so
  // the parse cannot take its order from the locale.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(locale.name().toStdString());
    // This changes the default for the whole process, which is the setting the parse must ignore.
    QLocale::setDefault(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      const std::optional<TDateTime> got = importer::V5DateTime(c.text);
      ASSERT_EQ(got.has_value(), c.expected.has_value());
      if (got) {
        // Half a second, written in days, absorbs rounding in the double.
        EXPECT_NEAR(*got, *c.expected, 0.5 / 86400.0);
      }
    }
  }
}

}  // namespace carrydown_v5_date_time_test
