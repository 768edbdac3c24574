#include "data/src/locale/engine_locale_qt.h"

#include <gtest/gtest.h>

#include "engine/tbl.h"

namespace lark::locale_engine_locale_qt_test {
namespace {

class EngineLocaleQtTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::SetEngineLocale(engine::DefaultEngineLocale()); }
};

TEST_F(EngineLocaleQtTest, BritishLocaleOrdersTextAndReadsDates) {
  engine::SetEngineLocale(EngineLocaleFromQt(QLocale(QLocale::English, QLocale::UnitedKingdom)));
  EXPECT_LT(engine::CollateCompare("apple", "Banana", false), 0);
  EXPECT_LT(engine::CollateCompare("\xE9lan", "zebra", false), 0);  // not byte order
  EXPECT_EQ(engine::CollateCompare("savings", "SAVINGS", true), 0);
  EXPECT_NE(engine::CollateCompare("savings", "SAVINGS", false), 0);
  EXPECT_EQ(engine::CurrentEngineLocale().decimalSeparator, '.');
  const auto d = engine::ParseDateTimeText("13/12/2026", engine::CurrentEngineLocale());
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(DecodeDate(*d), (CivilDate{2026, 12, 13}));
}

TEST_F(EngineLocaleQtTest, GermanLocaleUsesCommaAndDayFirstDates) {
  const auto loc = EngineLocaleFromQt(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(loc.decimalSeparator, ',');
  EXPECT_EQ(loc.dateSeparator, '.');
  const auto d = engine::ParseDateTimeText("01.02.2026", loc);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(DecodeDate(*d), (CivilDate{2026, 2, 1}));
}

TEST_F(EngineLocaleQtTest, UpperCaseOfAccentedLetters) {
  const auto loc = EngineLocaleFromQt(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(loc.upper[0xE9], 0xC9);  // é -> É
  EXPECT_EQ(loc.upper['a'], 'A');
  EXPECT_EQ(loc.upper[0xDF], 0xDF);  // ß has no single-character upper case
}

// Index orders are stored with the data: no locale changes the engine's
// collation, so larkdb and the programs order and compare stored texts alike
// whatever language each runs in. Dates and numbers still follow the locale.
TEST_F(EngineLocaleQtTest, EveryLocaleKeepsTheEnginesCollation) {
  const uint64_t fixed = engine::CollationId();
  const QLocale before;
  const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Swedish, QLocale::Sweden),
                             QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::German, QLocale::Germany)};
  for (const QLocale& l : locales) {
    SCOPED_TRACE(l.name().toStdString());
    QLocale::setDefault(l);
    ApplyEngineLocaleFromQt();
    EXPECT_EQ(engine::CollationId(), fixed);
    EXPECT_EQ(engine::CurrentEngineLocale().decimalSeparator, l.decimalPoint().toStdString()[0]);
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace lark::locale_engine_locale_qt_test

