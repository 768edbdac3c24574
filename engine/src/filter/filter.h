// Filter expressions of a table: parsing against the table's fields
// (filter_parse.cpp) and set-based evaluation over its stored records
// (filter_eval.cpp).
//
//   expression := term { "or" term }
//   term       := factor { "and" factor }
//   factor     := "not" factor | "(" expression ")" | comparison
//   comparison := field operator [value]
//
// Keywords and operators match case-insensitively, blanks inside them are
// skipped and no delimiter is needed after them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/src/filter/filter_options.h"
#include "engine/src/filter/key_compare.h"
#include "engine/src/filter/record_source.h"

namespace lark::engine {

enum class CompareOp { Eq, Ne, Le, Ge, Lt, Gt, Like, NotLike, IsNull, IsNotNull };

// One comparison of a parsed filter, with its literal already converted to
// the field's type.
struct FilterCondition {
  int field = -1;
  CompareOp op = CompareOp::Eq;
  std::string literal;  // as written, quotes removed
  FieldValue value;     // converted; unused for the null tests and like
};

struct FilterNode {
  enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
  // And/Or: two or more operands in text order; Not: one.
  std::vector<std::unique_ptr<FilterNode>> children;
  FilterCondition cond;
};

// Deepest nesting of brackets and "not" the parser accepts.
constexpr int kMaxFilterNesting = 200;

// Whether the text is empty or all blanks: such a filter filters nothing and
// is never handed to the parser.
bool IsBlankFilter(std::string_view text);

class FilterExpression {
 public:
  // Parses `text` against the fields of `src`, converting literals by the
  // current engine locale. Throws EngineError with the parser's messages
  // (a blank text fails with "TSearchParser.Parse - Expression is blank.").
  static FilterExpression Parse(std::string_view text, const RecordSource& src);

  // The stored records that satisfy the expression. Comparisons on a field
  // that leads a fitting index are answered by bisecting that index; with
  // `useIndexes` false every record is tested (the reference the index path
  // must equal).
  RecordSet Evaluate(const RecordSource& src, FilterOptions options, bool useIndexes = true) const;
  // Tests one stored record, e.g. one just posted.
  bool Matches(const RecordSource& src, RecNo rec, FilterOptions options) const;

  const std::string& Text() const { return text_; }
  const FilterNode& Root() const { return *root_; }

 private:
  std::string text_;
  std::shared_ptr<FilterNode> root_;
};

// Records satisfying one condition (index bisection where one fits).
RecordSet EvaluateCondition(const RecordSource& src, const FilterCondition& c, FilterOptions options,
                            bool useIndexes = true);
bool ConditionMatches(const RecordSource& src, const FilterCondition& c, RecNo rec, FilterOptions options);
// The records satisfying an "=" condition as a run of a fitting index:
// entries lo .. hi-1 of index `index`, counted from the end of the order when
// `fromEnd` (a descending leading field). False when no index fits, and then
// EvaluateCondition scans.
struct IndexRun {
  int index = -1;
  RecNo lo = 0, hi = 0;
  bool fromEnd = false;
};
bool EqualRun(const RecordSource& src, const FilterCondition& c, FilterOptions options, IndexRun& run);

// Converts a literal to the value a field of `type` compares with; throws
// EngineError with the conversion's message.
FieldValue ConvertLiteral(std::string_view literal, FieldType type);

// SQL-style pattern match: '%' any run, '_' one character.
bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive);

extern const char* const kLikeOnNonTextField;

}  // namespace lark::engine
