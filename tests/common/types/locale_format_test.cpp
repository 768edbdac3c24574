/*
 * Checks text conversion of money and short dates, under a given locale or the default one, and
 * how two-digit years are expanded. The fixture sets the default locale to English (United
 * Kingdom) for each test and puts C back afterwards. Calls made without a locale therefore use
 * day/month/year order.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "common/qt/locale_format.h"

namespace types_locale_format_test {

using namespace lark;

namespace {

class LocaleFormat : public testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  // Unwraps the optional returned by EncodeDate; every date passed in here is valid.
  static TDateTime D(int y, int m, int d) { return *EncodeDate(y, m, d); }
};

TEST_F(LocaleFormat, MoneyInTheLocalesNotation) {
  const QLocale de(QLocale::German, QLocale::Germany);
  EXPECT_EQ(MoneyToLocaleText(*Money::Parse("12.5"), de), "12,5");
  EXPECT_EQ(MoneyToFixed2Text(*Money::Parse("-1234.567"), de), "-1234,57");
  EXPECT_EQ(MoneyFromLocaleText("12,5", de), Money::Parse("12.5"));
  // German text uses a comma as the decimal mark, so a dot makes the text invalid.
  EXPECT_FALSE(MoneyFromLocaleText("12.5", de));
  EXPECT_EQ(MoneyToFixed2Text(*Money::Parse("2.675")), "2.68");
  EXPECT_EQ(MoneyFromLocaleText(" -0.10 "), Money::Parse("-0.1"));
  // Grouping separators are refused.
  EXPECT_FALSE(MoneyFromLocaleText("1,000.00"));
  EXPECT_FALSE(MoneyFromLocaleText(QString::fromUtf8("12\xC2\xBD")));
}

TEST_F(LocaleFormat, ShortDateRoundTrips) {
  const TDateTime dates[] = {D(2024, 2, 29), D(1, 1, 1), D(1850, 6, 15), D(9999, 12, 31), D(1899, 12, 30)};
  const QLocale locales[] = {QLocale(), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany)};
  for (const QLocale& loc : locales) {
    for (TDateTime d : dates) {
      const QString text = DateToShortText(d, loc);
      EXPECT_EQ(ShortTextToDate(text, loc), d) << loc.name().toStdString() << " " << text.toStdString();
    }
  }
  EXPECT_EQ(DateToShortText(D(2024, 2, 29)), "29/02/2024");
  // The time part, 0.75 of a day, is dropped from the short text.
  EXPECT_EQ(DateToShortText(D(2024, 2, 29) + 0.75), "29/02/2024");
}

TEST_F(LocaleFormat, ParsesShortDates) {
  const struct { const char* text; int y, m, d; } cases[] = {
      {"29/02/2024", 2024, 2, 29}, {"1/2/2024", 2024, 2, 1}, {" 31/12/1999 ", 1999, 12, 31},
      {"29/2/24", 2024, 2, 29},    {"1/1/46", 2046, 1, 1},   {"1/1/47", 1947, 1, 1},
      {"5/6/00", 2000, 6, 5},      {"12.05.2024", 2024, 5, 12}, {"01/01/0001", 1, 1, 1},
  };
  // Reference year 2026 fixes the two-digit window: 46 becomes 2046 and 47 becomes 1947. A dotted
  // form is also read in the default locale.
  for (const auto& c : cases) EXPECT_EQ(ShortTextToDate(c.text, QLocale(), 2026), D(c.y, c.m, c.d)) << c.text;
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  // A US locale reads the month first.
  EXPECT_EQ(ShortTextToDate("2/29/2024", us), D(2024, 2, 29));
}

TEST_F(LocaleFormat, RejectsTextThatIsNotADate) {
  const char* bad[] = {"", "abc", "31/02/2024", "29/02/2023", "29/02", "29/02/2024x", "0/1/2024",
                       "1/13/2024", "2024/02/29", "1/1/10000", "1 / 1 / 2024 / 1", "29-Feb-2024"};
  // All of these are refused: impossible days, missing or extra parts, year-first order, years
  // past 9999 and month names.
  for (const char* t : bad) EXPECT_FALSE(ShortTextToDate(t, QLocale(), 2026)) << t;
}

TEST(TwoDigitYears, WindowEndsTwentyYearsAhead) {
  EXPECT_EQ(ExpandTwoDigitYear(46, 2026), 2046);
  EXPECT_EQ(ExpandTwoDigitYear(47, 2026), 1947);
  EXPECT_EQ(ExpandTwoDigitYear(0, 2026), 2000);
  EXPECT_EQ(ExpandTwoDigitYear(99, 2026), 1999);
  // With reference year 2079 the window reaches 2099, so 80 becomes 2080 rather than 1980.
  EXPECT_EQ(ExpandTwoDigitYear(80, 2079), 2080);  // rolls with the reference year
}

}  // namespace

}  // namespace types_locale_format_test
