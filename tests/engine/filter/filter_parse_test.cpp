/*
 * Checks the filter parser on three fronts: the exact error text for malformed expressions, the
 * keyword, spacing, quoting and bracket forms it accepts, and operator precedence. It also checks
 * that deep nesting is refused and what the fuzz entry returns for sample texts. Accepted texts
 * are judged by how many fixture records they select, so a misparse that still succeeds shows up
 * as a wrong count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine/src/errors.h"
#include "engine/src/filter/filter.h"
#include "tests/engine/filter/fixture.h"
#include "tests/engine/support/filter_fuzz.h"

namespace lark::engine::filter_filter_parse_test {
namespace {

// Returns the engine's message, or the marker "(parsed)" when the text parses, so an unexpected
// success appears as a mismatch in the message comparison.
std::string ParseError(const RecordSource& src, const std::string& text) {
  try {
    FilterExpression::Parse(text, src);
  } catch (const EngineError& e) {
    return e.what();
  }
  return "(parsed)";
}

struct MessageCase {
  const char* filter;
  const char* message;
};

TEST(FilterParse, Messages) {
  test::Accounts a;
  // Messages are compared verbatim, including the doubled blank before "found" in several of them
  // and the unterminated literal shown with its doubled quote already collapsed.
  const MessageCase cases[] = {
      {"Name 'x'", "Operator expected, but \"'x'\"  found"},
      {"Name", "Operator expected, but \"\"  found"},
      {"(Name = 'x' and AcCode = 1", "Closing bracket \")\" expected, but \"\" found"},
      {"(Name = 'x' AcCode = 1)", "Closing bracket \")\" expected, but \"AcCode = 1)\" found"},
      {"[Name = 'x'", "Closing square bracket \"]\" expected, but not found in \"Name = 'x'\""},
      {"[   ] = 'x'", "Invalid field name \"   \""},
      {"Name = 'abc", "Unterminated string abc"},
      {"Name = 'it''s", "Unterminated string it's"},
      {"AcCode = x1", "Number expected, but \"x1\"  found"},
      {"AcCode =", "Number expected, but \"\"  found"},
      {"Active = tru", "Unexpected meet of \"tru\"  found"},
      {"Active = Falsy", "Unexpected meet of \"Falsy\"  found"},
      {"Nome = 'x'", "Error in TTblDataManager.InternalGetFieldNo - field \"Nome\" not found!"},
      {"[ No Such ] = 1", "Error in TTblDataManager.InternalGetFieldNo - field \"No Such\" not found!"},
      {"   ", "TSearchParser.Parse - Expression is blank."},
      {"", "TSearchParser.Parse - Expression is blank."},
      {"Name = 'x' AcCode = 1", "End of line expected, but \"AcCode = 1\" found"},
      {"Name = 'x')", "End of line expected, but \")\" found"},
      {"AcCode like '1%'",
       "Error in TTblDataSet.PrepareValueBuffer - 'like / not like' operation call with not AnsiString field!"},
      {"AcCode = '1.5'", "'1.5' is not a valid integer value"},
      {"Total = 'abc'", "'abc' is not a valid floating point value"},
      {"TranDate = '31/02/2024'", "'31/02/2024' is not a valid date and time"},
      {"TranDate < ''", "'' is not a valid date and time"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseError(a.t, c.filter), c.message) << c.filter;
}

// Texts that parse; the count is the records they select from the fixture.
struct AcceptCase {
  const char* filter;
  RecNo count;
};

TEST(FilterParse, KeywordsAndFieldForms) {
  test::Accounts a;
  // Precedence example: AcCode = 1 or (AcCode = 2 and Name = 'x') selects only record 0. The
  // bracketed form selects records 0 and 1, whose names begin with 'Sav'.
  const AcceptCase cases[] = {
      {"TranDate >= '01/01/2024'AND AcCode = 7", 2},     // no blank after the closing quote
      {"TranDate >= '01/01/2024' AND AcCode = 7", 2},
      {"name IS  NULL", 1},                              // two blanks inside the keyword
      {"Name isnull", 1},
      {"Name is not null", 6},
      {"Name notlike 'S%'", 3},                          // no blank inside "not like"
      {"Name NOT LIKE 'S%'", 3},
      {"[Name] = 'Sav'", 2},
      {"[ name ] = 'Sav'", 2},
      {"NAME = 'Sav'", 2},
      {"Name = \"O'Brien\"", 1},
      {"Name = 'O''Brien'", 1},
      {"AcCode=7 OR AcCode=-2", 3},
      {"not AcCode = 7", 5},                             // a null AcCode is lower than 7
      {"NOT(AcCode=7)", 5},
      {"((AcCode > 1) and (AcCode < 7))", 2},
      {"AcCode = 1 or AcCode = 2 and Name = 'x'", 1},     // "and" binds tighter
      {"(AcCode = 1 or AcCode = 2) and Name = 'Sav'", 2},
      {"Active = TRUE", 3},
      {"Active = 'False'", 3},
      {"Active=trueand AcCode = 1", 1},
      {"Total >= +10.5", 3},
      {"Total < -1", 2},                                 // null is lower than any literal,
      {"Notes = 'first'", 1},
  };
  for (const auto& c : cases) {
    // A parse failure is reported with the engine's message, and the loop goes on to the remaining
    // cases.
    try {
      const auto e = FilterExpression::Parse(c.filter, a.t);
      EXPECT_EQ(e.Evaluate(a.t, 0).Count(), c.count) << c.filter;
    } catch (const EngineError& err) {
      ADD_FAILURE() << c.filter << ": " << err.what();
    }
  }
}

// A field whose name begins with "not" is a field, not a negation.
TEST(FilterParse, FieldNamedLikeKeyword) {
  test::M t;
  t.AddField("Notes", FieldType::ftString, 10);
  t.AddField("es", FieldType::ftString, 10);
  t.AddRecord({test::M::Text("a"), test::M::Text("a")});
  t.AddRecord({test::M::Text("b"), test::M::Text("a")});
  // Both records hold 'a' in es, so 'Notes' must resolve to the field (one match) while 'not es'
  // is a negation of es, true in both records, and so selects none.
  EXPECT_EQ(FilterExpression::Parse("Notes = 'a'", t).Evaluate(t, foNoPartialCompare).Count(), 1u);
  EXPECT_EQ(FilterExpression::Parse("not es = 'a'", t).Evaluate(t, foNoPartialCompare).Count(), 0u);
}

TEST(FilterParse, DeepNestingFailsCleanly) {
  test::Accounts a;
  // Five thousand brackets or negations must end in an EngineError, while a flat chain of 20001
  // terms is accepted. Its codes 0..8 match AcCode 1, 2, 3 and the two 7s, giving 5.
  const std::string deep = std::string(5000, '(') + "AcCode = 1" + std::string(5000, ')');
  EXPECT_THROW(FilterExpression::Parse(deep, a.t), EngineError);
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += "not ";
  EXPECT_THROW(FilterExpression::Parse(nots + "AcCode = 1", a.t), EngineError);
  std::string longOr = "AcCode = 0";
  for (int i = 0; i < 20000; ++i) longOr += " or AcCode = " + std::to_string(i % 9);
  EXPECT_EQ(FilterExpression::Parse(longOr, a.t).Evaluate(a.t, 0).Count(), 5u);
}

// The fuzz body refuses damaged texts with an engine error and, for texts that
// parse, finds the same records by index and by scan under every option set.
TEST(FilterParse, FuzzEntryRefusesGarbageAndAgreesOnFilters) {
  using R = FilterFuzzResult;
  // Refusals cover empty, truncated and non-text inputs and an invalid boolean. Accepted texts
  // exercise wildcards, short date forms, stamps without seconds and mixed connectives.
  const std::pair<const char*, R> cases[] = {
      {"", R::kRefused},
      {"(", R::kRefused},
      {"[", R::kRefused},
      {"'", R::kRefused},
      {"Name = 'x' or", R::kRefused},
      {"AcCode >= -+-", R::kRefused},
      {"\xff\xfe", R::kRefused},
      {"Active <> f", R::kRefused},
      {"Name like '%%_%'", R::kAgreed},
      {"TranDate = '1/1/1'", R::kAgreed},
      {"PostStamp > '01/01/2024 10:00'", R::kAgreed},
      {"Name = 'sav*' and AcCode is not null", R::kAgreed},
      {"AcCode >= 1 or Total < 0", R::kAgreed},
      {"not (Active = true) and TranDate <> '03/01/2020'", R::kAgreed},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ParseFilterForFuzz(reinterpret_cast<const uint8_t*>(text), std::strlen(text)), expected) << text;
}

}  // namespace
}  // namespace lark::engine::filter_filter_parse_test

