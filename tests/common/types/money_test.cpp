/*
 * Checks the fixed-point Money type, which holds an amount as a 64-bit count of ten-thousandths.
 * Parsing rounds extra decimals half away from zero. Stored doubles are rounded to the nearest
 * count. Text comes out either in shortest form or rounded to two places.
 */
#include <gtest/gtest.h>

#include "common/src/money.h"

namespace types_money_test {

using lark::Money;

namespace {

struct ParseCase {
  const char* text;
  char sep;
  // The expected count of ten-thousandths; for example, "0.1" gives 1000.
  int64_t raw;
};

TEST(MoneyParse, AcceptsAmounts) {
  // Digits past the fourth decimal round half away from zero: "1.23456789" gives 12346 and
  // "0.99995" carries to 10000. The last case sits just under the int64 ceiling.
  const ParseCase cases[] = {
      {"0.1", '.', 1000},          {"1.005", '.', 10050},       {"2.675", '.', 26750},
      {"-0.0001", '.', -1},        {"+5", '.', 50000},          {"  12.5  ", '.', 125000},
      {"1,5", ',', 15000},         {".5", '.', 5000},           {"5.", '.', 50000},
      {"0.00005", '.', 1},         {"-0.00005", '.', -1},       {"0.000049", '.', 0},
      {"1.23456789", '.', 12346},  {"0.99995", '.', 10000},     {"007", '.', 70000},
      {"922337203685476.9999", '.', INT64_C(9223372036854769999)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto m = Money::Parse(c.text, c.sep);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->raw(), c.raw);
  }
}

TEST(MoneyParse, RejectsNonAmounts) {
  // "922337203685478" times 10000 exceeds the largest int64, so it is refused just like the longer
  // overflowing value.
  const char* bad[] = {"", " ", "-", ".", "+.", "abc", "1.2.3", "1,000.00", "1e5", "12 34",
                       "0x10", "--1", "1-", "99999999999999999999", "922337203685478"};
  for (const char* t : bad) EXPECT_FALSE(Money::Parse(t, '.').has_value()) << t;
  // Only the separator given counts as the decimal mark: with ',' a dot is not accepted.
  EXPECT_FALSE(Money::Parse("1.5", ',').has_value());
}

TEST(MoneyArithmetic, ExactWhereDoublesDrift) {
  EXPECT_EQ(*Money::Parse("0.1") + *Money::Parse("0.2"), *Money::Parse("0.3"));
  Money sum;
  for (int i = 0; i < 10000; ++i) sum += *Money::Parse("0.01");
  // Ten thousand additions of 100 counts sum to exactly 1000000 counts, which is 100 units.
  EXPECT_EQ(sum, Money::FromUnits(100));
  const Money big = *Money::Parse("900000000000.0001");
  EXPECT_EQ((big + Money::FromRaw(1)).ToText(), "900000000000.0002");
  EXPECT_EQ((big - big - Money::FromRaw(1)).raw(), -1);
  EXPECT_LT(-big, Money());
}

TEST(MoneyStored, RoundsStoredFloatsToTenThousandths) {
  // Binary doubles such as 1.005 or 0.1 + 0.2 sit just off their decimal values. Rounding to the
  // nearest ten-thousandth recovers 10050 and 3000.
  const struct { double stored; int64_t raw; } cases[] = {
      {1.005, 10050},  {2.675, 26750},  {0.1 + 0.2, 3000},    {-1.005, -10050},
      {0.00005, 1},    {-0.00005, -1},  {1e-9, 0},            {123456789.1234, INT64_C(1234567891234)},
  };
  for (const auto& c : cases) EXPECT_EQ(Money::FromStored(c.stored).raw(), c.raw) << c.stored;
  EXPECT_TRUE(Money::FromStored(std::numeric_limits<double>::quiet_NaN()).IsZero());
  // A value too large for the count reads as zero, just like NaN.
  EXPECT_TRUE(Money::FromStored(1e300).IsZero());
}

TEST(MoneyStored, RoundTripsThroughTheStoredFloat) {
  const char* values[] = {"0", "0.0001", "-0.0001", "1.005", "2.675", "-1234.5678",
                          "123456789012.3456", "-99999999999.9999", "0.3"};
  for (const char* v : values) {
    const Money m = *Money::Parse(v);
    EXPECT_EQ(Money::FromStored(m.ToStored()), m) << v;
  }
}

TEST(MoneyText, ShortestAndFixedTwo) {
  // "0.004999" parses to 50 counts, so its shortest text is "0.005". Fixed-two rounds half away
  // from zero, and small negatives that round to zero show "0.00" with no sign.
  const struct { const char* in; const char* text; const char* fixed; } cases[] = {
      {"1234.5678", "1234.5678", "1234.57"}, {"-0.005", "-0.005", "-0.01"}, {"0.004999", "0.005", "0.01"},
      {"0.0049", "0.0049", "0.00"},          {"-0.0049", "-0.0049", "0.00"}, {"2.675", "2.675", "2.68"},
      {"1.005", "1.005", "1.01"},            {"7", "7", "7.00"},             {"-12.5", "-12.5", "-12.50"},
      {"0", "0", "0.00"},
  };
  for (const auto& c : cases) {
    const Money m = *Money::Parse(c.in);
    EXPECT_EQ(m.ToText(), c.text) << c.in;
    EXPECT_EQ(m.ToFixed2(), c.fixed) << c.in;
  }
  EXPECT_EQ(Money::Parse("-3.25")->ToFixed2(','), "-3,25");
  // INT64_MIN + 1 still prints with its sign and all nineteen digits.
  EXPECT_EQ(Money::FromRaw(INT64_MIN + 1).ToText(), "-922337203685477.5807");
}

}  // namespace

}  // namespace types_money_test
