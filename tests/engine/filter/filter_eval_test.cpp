/*
 * Checks filter evaluation against the seven-record accounts fixture: each case parses a text,
 * evaluates it under the given options and compares the list of selected record numbers. Further
 * tests check that per-record Matches agrees with whole-table Evaluate, and that the global engine
 * locale's decimal separator governs numeric literals. They also check that index-based results
 * equal a scan on a generated table, under the default collation and under a full-string order
 * that does not keep prefixes together. Tests that change the locale set the default back at their
 * end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/src/errors.h"
#include "engine/src/filter/filter.h"
#include "engine/src/locale/collation.h"
#include "tests/engine/filter/fixture.h"

namespace lark::engine::filter_filter_eval_test {
namespace {

std::vector<RecNo> Select(const RecordSource& src, const std::string& text, FilterOptions o) {
  return FilterExpression::Parse(text, src).Evaluate(src, o).Members();
}

struct EvalCase {
  const char* filter;
  FilterOptions options;
  std::vector<RecNo> expected;
};

TEST(FilterEval, ComparisonRules) {
  test::Accounts a;
  const FilterOptions exact = foNoPartialCompare;
  const FilterOptions ci = foCaseInsensitive;
  // Worked example: with exact compare, Name > 'Sav' selects Savings (0) and SAVINGS (3) but not
  // sav* (6). With partial compare, Savings begins with 'Sav', counts as equal and drops out,
  // leaving 3. AcCode <= 1 selects 1, -2 and the null of record 3.
  const EvalCase cases[] = {
      // Empty text is null, for text and other types alike.
      {"Name = ''", exact, {2}},
      {"Name <> ''", exact, {0, 1, 3, 4, 5, 6}},
      {"TranDate = ''", 0, {2}},
      {"Total <> \"\"", 0, {0, 1, 3, 4, 5, 6}},
      // Partial compare: the field must begin with the literal.
      {"Name = 'Sav'", 0, {0, 1}},
      {"Name = 'Sav'", exact, {1}},
      {"Name = 'Sav*'", 0, {0, 1}},      // trailing '*' dropped
      {"Name = 'sav*'", exact, {6}},     // kept literally
      {"Name = 'sav'", ci, {0, 1, 3, 6}},
      {"Name = 'SAVINGS'", foCaseInsensitive | foNoPartialCompare, {0, 3}},
      {"Name > 'Sav'", exact, {0, 3}},  // by collation: a < A, so SAV > Sav > sav
      {"Name > 'Sav'", 0, {3}},
      // Null is lower than any literal.
      {"Name < 'B'", exact, {2}},
      {"AcCode <= 1", 0, {0, 3, 6}},
      {"AcCode > -5", 0, {0, 1, 2, 4, 5, 6}},
      {"AcCode <> 7", 0, {0, 1, 2, 3, 6}},
      // Like and not like; null matches neither.
      {"Name like 'S%'", 0, {0, 1, 3}},
      {"Name like 's%'", ci, {0, 1, 3, 6}},
      {"Name like '%'", 0, {0, 1, 3, 4, 5, 6}},
      {"Name not like '%'", 0, {}},
      {"Name like 'S_v'", 0, {1}},
      {"Name like '%a%s'", 0, {0}},
      {"Name like 'O''%'", 0, {4}},
      {"Notes like '100%'", 0, {2}},
      {"Name not like '%s'", 0, {1, 3, 4, 5, 6}},
      // Numbers, booleans and dates by value.
      {"Total = 1234.5678", 0, {4}},
      {"Total >= 0.01 and Total < 99.99", 0, {0, 6}},
      {"Active = false", 0, {1, 4, 6}},
      {"Active < true", 0, {1, 3, 4, 6}},
      {"Active = 'yes'", 0, {1, 4, 6}},  // anything but "true" is false
      {"TranDate = '05/01/2024'", 0, {0, 4}},
      {"TranDate >= '1/2/2024' and TranDate <= '29/02/2024'", 0, {1, 6}},
      {"PostStamp = '05/01/2024'", 0, {4}},
      {"PostStamp > '05/01/2024 08:59:59'", 0, {0, 1, 5, 6}},
      {"PostStamp = '31/12/2023 23:59:59'", 0, {3}},
      {"Notes = 'x'", exact, {4}},
  };
  for (const auto& c : cases) EXPECT_EQ(Select(a.t, c.filter, c.options), c.expected) << c.filter;
}

TEST(FilterEval, MatchesAgreesWithEvaluate) {
  test::Accounts a;
  const auto e = FilterExpression::Parse("(Name = 'sav' or AcCode = 7) and not Active = true", a.t);
  // Option values 0 to 3 cover every combination of the two lowest option bits. Each record,
  // including the nulls of records 2 and 3, must match exactly when it is in the evaluated set.
  for (FilterOptions o = 0; o < 4; ++o) {
    const RecordSet s = e.Evaluate(a.t, o);
    for (RecNo r = 0; r < a.t.RecordCount(); ++r) EXPECT_EQ(e.Matches(a.t, r, o), s.Test(r)) << r;
  }
}

TEST(FilterEval, DecimalSeparatorOfLocale) {
  test::Accounts a;
  // With ',' as separator the literal 10,5 reads as 10.5 and selects record 0, while the quoted
  // '10.5' no longer converts. The default is restored so later tests see it.
  EngineLocale l = DefaultEngineLocale();
  l.decimalSeparator = ',';
  SetEngineLocale(l);
  EXPECT_EQ(Select(a.t, "Total = 10,5", 0), (std::vector<RecNo>{0}));
  EXPECT_THROW(Select(a.t, "Total = '10.5'", 0), EngineError);
  SetEngineLocale(DefaultEngineLocale());
}

// A generated table with indexes of every kind: every comparison answered
// through an index must select exactly what a scan selects.
void CheckIndexResultsEqualScan() {
  test::M t;
  const int name = t.AddField("Name", FieldType::ftString, 12);
  const int code = t.AddField("AcCode", FieldType::ftInteger);
  const int total = t.AddField("Total", FieldType::ftCurrency);
  const int date = t.AddField("TranDate", FieldType::ftDate);
  const int flag = t.AddField("Flag", FieldType::ftBoolean);
  // The fixed seed keeps the generated table, and so any failure, reproducible.
  std::mt19937 rng(12345);
  const char* syll[] = {"sa", "Sa", "SA", "v", "in", "gs", "\xE9", "O'", "b", "*", ""};
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    // Each name has zero to three syllables. Zero syllables or the empty syllable give empty text,
    // which filters treat as null, and quotes, '*' and mixed case stress partial and
    // case-insensitive compares.
    for (int k = rng() % 4; k > 0; --k) s += syll[rng() % 11];
    // Each non-name field is null when rng() % 10 is 0. AcCode spans -10..10 and Total spans
    // -10.00..10.00 in hundredths, so the literals below fall both inside and just outside the
    // data.
    t.AddRecord({test::M::Text(s), rng() % 10 ? test::M::Int(static_cast<int>(rng() % 21) - 10) : test::M::Null(),
                 rng() % 10 ? test::M::Real((static_cast<int>(rng() % 2001) - 1000) / 100.0) : test::M::Null(),
                 rng() % 10 ? test::M::Int(738000 + rng() % 60) : test::M::Null(),
                 rng() % 10 ? test::M::Bool(rng() % 2) : test::M::Null()});
  }
  // Single and composite keys, with and without the case-insensitive and descending flags, give
  // each comparison several possible index paths.
  t.AddIndex(IndexInfo{"cs", {{name, false, false}, {code, false, false}}, 0});
  t.AddIndex(IndexInfo{"ci_desc", {{name, true, true}}, ixCaseInsensitive | ixDescending});
  t.AddIndex(IndexInfo{"code_desc", {{code, true, false}, {total, false, false}}, 0});
  t.AddIndex(IndexInfo{"total", {{total, false, false}}, 0});
  t.AddIndex(IndexInfo{"date", {{date, false, false}}, 0});
  t.AddIndex(IndexInfo{"flag", {{flag, true, false}}, 0});

  const char* fields[] = {"Name", "AcCode", "Total", "TranDate", "Flag"};
  const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
  const char* literals[][6] = {{"'sa'", "'Sa'", "'SAv*'", "'sasa'", "''", "'O'''"},
                               {"0", "-10", "10", "3", "-11", "''"},
                               {"0", "-10", "9.99", "0.5", "-0.01", "11"},
                               {"'01/01/2022'", "'15/01/2022'", "'28/02/2022'", "'01/01/2021'", "'01/06/2022'", "''"},
                               {"true", "false", "'TRUE'", "'x'", "true", "''"}};
  int compared = 0;
  for (int f = 0; f < 5; ++f)
    for (const char* op : ops)
      for (const char* lit : literals[f]) {
        const std::string text = std::string(fields[f]) + " " + op + " " + lit;
        std::optional<FilterExpression> e;
        try {
          e = FilterExpression::Parse(text, t);
        } catch (const EngineError&) {
          // Only an empty literal with an ordering operator may fail to convert.
          EXPECT_EQ(std::string(lit), "''") << text;
          continue;
        }
        for (FilterOptions o = 0; o < 4; ++o) {
          // The third argument chooses index use (true) or a plain scan (false). ASSERT ends this
          // helper at the first mismatch instead of flooding the log.
          ASSERT_EQ(e->Evaluate(t, o, true), e->Evaluate(t, o, false)) << text << " options " << int(o);
          ++compared;
        }
      }
  // Guards against every text failing to parse, which would leave nothing compared.
  EXPECT_GT(compared, 0);
  // Combined expressions too.
  const auto e = FilterExpression::Parse("(Name >= 'S' and AcCode < 3) or not (Total > 0 or TranDate = '')", t);
  for (FilterOptions o = 0; o < 4; ++o) EXPECT_EQ(e.Evaluate(t, o, true), e.Evaluate(t, o, false));
}

TEST(FilterEval, IndexResultsEqualScan) { CheckIndexResultsEqualScan(); }

// With shared ranks the locale's full-string order applies, under which a
// prefix need not keep its place; results must still equal a scan.
TEST(FilterEval, IndexResultsEqualScanWithFullStringCollation) {
  EngineLocale l = DefaultEngineLocale();
  l.ranks['*'] = l.ranks['\''];
  // Length-first order splits prefix runs: 'sa' < 'zz' < 'sav', so names beginning with 'sa' are
  // not contiguous. The function returns -1, 0 or 1 in the manner of a three-way compare.
  l.fullCompare = [](std::string_view a, std::string_view b, bool ci) {
    // Order by length first: not prefix-preserving.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
      int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (ci) {
        x = CollateUpper(static_cast<unsigned char>(x));
        y = CollateUpper(static_cast<unsigned char>(y));
      }
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  };
  SetEngineLocale(l);
  CheckIndexResultsEqualScan();
  SetEngineLocale(DefaultEngineLocale());
}

}  // namespace
}  // namespace lark::engine::filter_filter_eval_test

