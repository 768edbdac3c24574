/*
 * Checks the engine's locale layer: string collation under the default locale and under changed
 * rank tables, then date text parsing and formatting under a chosen short date format. The
 * collation tests install locales with SetEngineLocale, which every later CollateCompare call
 * uses, so each test that changes the locale puts DefaultEngineLocale back before it ends. Results
 * are compared by sign only, because the cases fix just the order of two strings and not the size
 * of the difference.
 */
#include <gtest/gtest.h>

#include "engine/src/locale/collation.h"
#include "engine/src/locale/date_text.h"

namespace lark::engine::filter_collation_test {
namespace {

// Maps any comparison result to -1, 0 or 1, so that for example -7 and -1 match the same case.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// ci asks for a case-insensitive comparison; expected is the sign that comparison must give.
struct CollateCase {
  const char* a;
  const char* b;
  bool ci;
  int expected;
};

TEST(Collation, DefaultOrder) {
  const CollateCase cases[] = {
      {"a", "A", false, -1},         // lower case first
      {"A", "b", false, -1},         // then the next letter
      {"Zed", "apple", false, 1},    // letters by letter, not by byte value
      {"abc", "ABC", true, 0},       // case-insensitive
      {"Sav", "Savings", false, -1}, // a prefix sorts first
      {"9", "a", false, -1},         // digits before letters
      {"-", "0", false, -1},         // punctuation before digits
      {"\xE9t\xE9", "ete", false, 1},  // accented after plain
      {"\xE9t\xE9", "f", false, -1},   // but before the next letter
      {"\xE9", "\xC9", true, 0},
      {"", "", false, 0},
      {"", "a", false, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sign(CollateCompare(c.a, c.b, c.ci)), c.expected) << c.a << " vs " << c.b << " ci=" << c.ci;
}

// No two byte values may share a rank, so comparing ranks alone orders any two strings without
// ties.
TEST(Collation, DefaultRanksAreATotalOrder) {
  const EngineLocale l = DefaultEngineLocale();
  std::vector<bool> seen(256);
  for (auto r : l.ranks) {
    ASSERT_LT(r, 256);
    EXPECT_FALSE(seen[r]);
    seen[r] = true;
  }
}

// Shared ranks hand the comparison to the locale's full-string function.
TEST(Collation, SharedRanksUseFullCompare) {
  EngineLocale l = DefaultEngineLocale();
  // Giving '-' the rank of '!' creates a tie, which makes the collation stop being rankwise.
  l.ranks['-'] = l.ranks['!'];
  int calls = 0;
  l.fullCompare = [&](std::string_view a, std::string_view b, bool) {
    ++calls;
    return -a.compare(b);  // reversed, so its use shows
  };
  SetEngineLocale(l);
  EXPECT_FALSE(CollationIsRankwise());
  // By ranks "a" comes before "b", so a positive result and one call show that the reversed
  // function decided.
  EXPECT_GT(CollateCompare("a", "b", false), 0);
  EXPECT_EQ(calls, 1);
  l.fullCompare = nullptr;
  SetEngineLocale(l);
  EXPECT_LT(CollateCompare("a", "b", false), 0);
  EXPECT_NE(CollateCompare("-", "!", false), 0);  // ties fall back to bytes
  // The locale is process-wide, so the default is put back for the tests that follow.
  SetEngineLocale(DefaultEngineLocale());
  EXPECT_TRUE(CollationIsRankwise());
}

// Ranks from a character comparison: equal characters share a rank, which
// hands comparisons to the full-string function.
TEST(Collation, RanksFromCharCompare) {
  // Lowercase letters map to their uppercase codes, for example 'a' (97) to 'A' (65), so the
  // comparison gives 0 for case pairs.
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  const auto ranks = RanksFromCharCompare([&](unsigned char a, unsigned char b) { return fold(a) - fold(b); });
  EXPECT_EQ(ranks['a'], ranks['A']);
  EXPECT_LT(ranks['A'], ranks['b']);
  EXPECT_LT(ranks['0'], ranks['A']);
  EngineLocale l = DefaultEngineLocale();
  l.ranks = ranks;
  SetEngineLocale(l);
  EXPECT_FALSE(CollationIsRankwise());
  EXPECT_LT(CollateCompare("a", "B", false), 0);
  EXPECT_NE(CollateCompare("a", "A", false), 0);
  EXPECT_EQ(CollateCompare("a", "A", true), 0);
  SetEngineLocale(DefaultEngineLocale());
}

// When ok is false the text must fail to parse, and the date and time fields are not read.
struct DateCase {
  const char* format;
  const char* text;
  bool ok;
  int y, m, d, h, mi, s, ms;
};

TEST(DateText, Parse) {
  const DateCase cases[] = {
      {"dd/MM/yyyy", "05/01/2024", true, 2024, 1, 5, 0, 0, 0, 0},
      {"dd/MM/yyyy", " 5/1/2024 ", true, 2024, 1, 5, 0, 0, 0, 0},
      {"dd/MM/yyyy", "29/02/2024 13:45:07", true, 2024, 2, 29, 13, 45, 7, 0},
      {"dd/MM/yyyy", "01/02/2024 1:05 pm", true, 2024, 2, 1, 13, 5, 0, 0},
      {"dd/MM/yyyy", "01/02/2024 10:00:00.250", true, 2024, 2, 1, 10, 0, 0, 250},
      {"dd/MM/yyyy", "01/02/24", true, 2024, 2, 1, 0, 0, 0, 0},
      {"dd/MM/yyyy", "01/02/99", true, 1999, 2, 1, 0, 0, 0, 0},
      {"M/d/yyyy", "2/1/2024", true, 2024, 2, 1, 0, 0, 0, 0},
      {"yyyy/MM/dd", "2024/02/01", true, 2024, 2, 1, 0, 0, 0, 0},
      {"dd/MM/yyyy", "29/02/2023", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "31/04/2024", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "01/13/2024", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "01/02", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "01/02/2024x", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "01/02/2024 25:00", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "", false, 0, 0, 0, 0, 0, 0, 0},
      {"dd/MM/yyyy", "abc", false, 0, 0, 0, 0, 0, 0, 0},
  };
  // Each case starts from a fresh default locale, with only the date format replaced.
  for (const auto& c : cases) {
    EngineLocale l = DefaultEngineLocale();
    l.shortDateFormat = c.format;
    auto v = ParseDateTimeText(c.text, l);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(DecodeDate(*v), (CivilDate{c.y, c.m, c.d})) << c.text;
    const CivilTime t = DecodeTime(*v);
    // Times are compared as milliseconds of the day: 13:45:07 gives 13*3600000 + 45*60000 + 7*1000
    // = 49507000.
    EXPECT_EQ(t.hour * 3600000 + t.minute * 60000 + t.second * 1000 + t.msec,
              c.h * 3600000 + c.mi * 60000 + c.s * 1000 + c.ms)
        << c.text;
  }
}

TEST(DateText, FormatReadsBack) {
  EngineLocale l = DefaultEngineLocale();
  const TDateTime day = *EncodeDate(2024, 3, 9);
  EXPECT_EQ(DateToText(day, l), "09/03/2024");
  EXPECT_EQ(DateTimeToText(day, l), "09/03/2024");
  const TDateTime at = day + *EncodeTime(7, 5, 3, 120);
  EXPECT_EQ(DateTimeToText(at, l), "09/03/2024 07:05:03.120");
  // Formatting and parsing again must give back the same stored value, milliseconds included.
  EXPECT_EQ(ToStoredDateTime(*ParseDateTimeText(DateTimeToText(at, l), l)), ToStoredDateTime(at));
  l.shortDateFormat = "M/d/yy";
  l.dateSeparator = '-';
  EXPECT_EQ(DateToText(day, l), "3-9-24");
  EXPECT_EQ(*ParseDateTimeText("3-9-24", l), day);
  // With '-' as the separator, text written with '/' is rejected by a runtime_error.
  EXPECT_THROW(DateTimeFromText("3/9/24", l), std::runtime_error);
}

}  // namespace
}  // namespace lark::engine::filter_collation_test

