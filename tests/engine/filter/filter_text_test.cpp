/*
 * Checks the helpers that build filter text from values: quoting, bracketing of names with blanks,
 * number and date formatting, and refusal of an operator that is not a plain operator. It also
 * checks that text built from hostile values still selects exactly the record holding that value.
 */
#include <gtest/gtest.h>

#include "engine/src/filter/filter.h"
#include "engine/src/filter/filter_text.h"
#include "tests/engine/filter/fixture.h"

namespace lark::engine::filter_filter_text_test {
namespace {

TEST(FilterText, Quoting) {
  EXPECT_EQ(FilterQuote("O'Brien"), "'O''Brien'");
  EXPECT_EQ(FilterQuote("''"), "''''''");
  EXPECT_EQ(FilterQuote(""), "''");
  EXPECT_EQ(FilterEquals("Name", "it's"), "Name = 'it''s'");
  EXPECT_EQ(FilterEquals("Odd Name", "x"), "[Odd Name] = 'x'");
  EXPECT_EQ(FilterEquals("AcCode", int64_t{-7}), "AcCode = -7");
  EXPECT_EQ(FilterCompare("TranDate", ">=", "x"), "TranDate >= 'x'");
  EXPECT_THROW(FilterCompare("Name", "= 'a' or Name", "x"), std::runtime_error);
  EXPECT_EQ(FilterDate(*EncodeDate(2024, 2, 29)), "'29/02/2024'");
  // Raw money units are ten-thousandths, so 12345 formats as 1.2345.
  EXPECT_EQ(FilterNumber(Money::FromRaw(12345)), "1.2345");
}

// Hostile values stay values: the filter selects exactly the matching record.
TEST(FilterText, ValuesCannotChangeTheExpression) {
  test::M t;
  const int name = t.AddField("Name", FieldType::ftString, 60);
  const char* values[] = {"O'Brien", "x' or Name <> '", "\"quoted\"", "a''b", "' or 1=1 or '"};
  for (const char* v : values) t.AddRecord({test::M::Text(v)});
  (void)name;
  for (RecNo r = 0; r < 5; ++r) {
    // No value contains '%' or '_', so the like half matches only the identical name, and
    // foNoPartialCompare stops the equality half from matching longer names.
    const std::string text = FilterEquals("Name", values[r]) + " and " + FilterCompare("Name", "like", values[r]);
    const auto e = FilterExpression::Parse(text, t);
    EXPECT_EQ(e.Evaluate(t, foNoPartialCompare).Members(), (std::vector<RecNo>{r})) << text;
  }
}

TEST(FilterText, DateLiteralSelectsTheDay) {
  test::Accounts a;
  // FilterDate ends with the closing quote, so "and" follows it with no blank. Of the two records
  // dated that day (0 and 4), only record 4 has AcCode 7.
  const std::string text = "TranDate = " + FilterDate(*EncodeDate(2024, 1, 5)) + "and AcCode = 7";
  EXPECT_EQ(FilterExpression::Parse(text, a.t).Evaluate(a.t, 0).Members(), (std::vector<RecNo>{4}));
}

}  // namespace
}  // namespace lark::engine::filter_filter_text_test

