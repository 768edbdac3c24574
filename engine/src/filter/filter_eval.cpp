// Evaluation of parsed filters over a table's records: index bisection where
// an index fits, a scan otherwise, and "like" patterns.
#include "engine/src/filter/filter.h"

#include <algorithm>

#include "engine/src/errors.h"
#include "engine/src/locale/collation.h"

namespace lark::engine {

// Greedy match that backtracks to the last '%' seen: on a mismatch, that '%' absorbs one more text
// character and matching resumes after it. Example: "abc" against "a%c" matches 'a', records '%'
// at text position 1, fails 'c' against 'b', retries from text position 2, then matches 'c' and
// returns true. With ci, bytes are compared through CollateUpper.
bool LikeMatch(std::string_view text, std::string_view pat, bool ci) {
  auto eq = [&](char a, char b) {
    if (a == b) return true;
    return ci && CollateUpper(static_cast<unsigned char>(a)) == CollateUpper(static_cast<unsigned char>(b));
  };
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pat.size() && pat[p] == '%') {
      starP = p++;
      starT = t;
    } else if (p < pat.size() && (pat[p] == '_' || eq(pat[p], text[t]))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '%') ++p;
  // Trailing '%' were skipped above because they may match an empty tail; any other leftover
  // pattern character means failure, so empty text matches only a pattern made entirely of '%'.
  return p == pat.size();
}

// ---------------------------------------------------------------- evaluation

namespace {

// The literal a text comparison uses under the options: with partial compare
// a trailing '*' is dropped and only that many characters of the field count.
struct TextLiteral {
  std::string_view text;
  bool partial;
};

// Partial compare is on unless foNoPartialCompare is set, and the trailing '*' is dropped unless
// FilterOptionKeepStar is set. Example: with default options the literal "Sm*" becomes "Sm", and
// CompareToLiteral then cuts "Smith" to "Sm", so they compare equal.
TextLiteral TextLiteralFor(const FilterCondition& c, FilterOptions o) {
  TextLiteral t{c.value.text, !(o & foNoPartialCompare)};
  if (t.partial && !(o & FilterOptionKeepStar) && !t.text.empty() && t.text.back() == '*') t.text.remove_suffix(1);
  return t;
}

// Order of a stored field against the condition's literal: null is lower
// than any literal.
int CompareToLiteral(const RecordSource& src, const FilterCondition& c, const TextLiteral& lit, RecNo rec,
                     bool ci) {
  // Because null ranks below everything, a null field satisfies Lt, Le and Ne and fails Eq, Gt and
  // Ge.
  if (src.IsNull(rec, c.field)) return -1;
  if (KindOf(src.GetFieldType(c.field)) == ValueKind::Text) {
    std::string_view v = src.GetText(rec, c.field);
    // Cutting the stored text to the literal's length turns equality into a prefix test; a shorter
    // stored value is compared whole.
    if (lit.partial && v.size() > lit.text.size()) v = v.substr(0, lit.text.size());
    return CollateCompare(v, lit.text, ci);
  }
  return CompareFieldToValue(src, c.field, rec, c.value, false);
}

// Only the six relational operators reach here; like and the null tests are answered in
// ConditionMatches, so the default never applies to them.
bool Holds(CompareOp op, int r) {
  switch (op) {
    case CompareOp::Eq: return r == 0;
    case CompareOp::Ne: return r != 0;
    case CompareOp::Lt: return r < 0;
    case CompareOp::Le: return r <= 0;
    case CompareOp::Gt: return r > 0;
    case CompareOp::Ge: return r >= 0;
    default: return false;
  }
}

// An index whose leading field is the condition's field and whose order is
// the order the comparison uses; -1 when none fits.
int FittingIndex(const RecordSource& src, const FilterCondition& c, bool textCompare, bool ci, bool partial) {
  if (textCompare && partial && !CollationIsRankwise()) return -1;  // prefixes would not keep the order
  for (int i = 0; i < src.IndexCount(); ++i) {
    const IndexInfo& ix = src.GetIndex(i);
    if (ix.fields.empty() || ix.fields[0].field != c.field) continue;
    // For text the index's case sensitivity must equal the comparison's, otherwise its order
    // differs; a non-text field accepts any index it leads, and the first fitting index wins.
    if (textCompare && ix.fields[0].caseInsensitive != ci) continue;
    return i;
  }
  return -1;
}

}  // namespace

// A null field fails both Like and NotLike. The pattern is the raw literal, so the '*' rule of
// TextLiteralFor does not apply to like.
bool ConditionMatches(const RecordSource& src, const FilterCondition& c, RecNo rec, FilterOptions o) {
  const bool ci = (o & foCaseInsensitive) != 0;
  switch (c.op) {
    case CompareOp::IsNull: return src.IsNull(rec, c.field);
    case CompareOp::IsNotNull: return !src.IsNull(rec, c.field);
    case CompareOp::Like:
    case CompareOp::NotLike: {
      if (src.IsNull(rec, c.field)) return false;
      return LikeMatch(src.GetText(rec, c.field), c.literal, ci) == (c.op == CompareOp::Like);
    }
    default:
      return Holds(c.op, CompareToLiteral(src, c, TextLiteralFor(c, o), rec, ci));
  }
}

// Finds the same equal range as EvaluateCondition without marking a set, so callers can walk the
// matching entries in index order.
bool EqualRun(const RecordSource& src, const FilterCondition& c, FilterOptions o, IndexRun& run) {
  if (c.op != CompareOp::Eq) return false;
  const RecNo n = src.RecordCount();
  const bool ci = (o & foCaseInsensitive) != 0;
  const bool text = KindOf(src.GetFieldType(c.field)) == ValueKind::Text;
  const TextLiteral lit = TextLiteralFor(c, o);
  const int ix = FittingIndex(src, c, text, ci, lit.partial);
  if (ix < 0) return false;
  const bool desc = src.GetIndex(ix).fields[0].descending;
  auto cmpAt = [&](RecNo pos) {
    return CompareToLiteral(src, c, lit, src.IndexEntry(ix, desc ? n - 1 - pos : pos), ci);
  };
  // Bisection for the first position whose value is not below the literal; lo is the run's start,
  // or n when none is.
  RecNo lo = 0, hi = n;
  while (lo < hi) {
    const RecNo mid = lo + (hi - lo) / 2;
    if (cmpAt(mid) >= 0) hi = mid;
    else lo = mid + 1;
  }
  // The end of the run, galloping from its start: runs are mostly short.
  RecNo end = lo, top = lo;
  // Galloping doubles the step while the entry at lo+step is still equal. The step is capped at n
  // so it cannot overflow; end becomes one past the last probe known to be equal, and top the
  // first probe found above, or n. Example: a 5-entry run at lo=10 with n=100 probes 11, 12, 14
  // and 18, giving end=15 and top=18.
  if (lo < n && cmpAt(lo) <= 0) {
    RecNo step = 1;
    while (lo + step < n && cmpAt(lo + step) <= 0) step = step > n / 2 ? n : step * 2;
    end = lo + step / 2 + 1;
    top = static_cast<RecNo>(std::min<uint64_t>(n, uint64_t(lo) + step));
  }
  // Bisects [end, top) for the first entry above the literal; in the example, probes at 16 and 15
  // leave end=15, so the run is [10,15).
  while (end < top) {
    const RecNo mid = end + (top - end) / 2;
    if (cmpAt(mid) > 0) top = mid;
    else end = mid + 1;
  }
  run.index = ix;
  run.lo = lo;
  run.hi = end;
  run.fromEnd = desc;
  return true;
}

// Like, the null tests and useIndexes false all take the scan, which asks ConditionMatches once
// per record.
RecordSet EvaluateCondition(const RecordSource& src, const FilterCondition& c, FilterOptions o, bool useIndexes) {
  const RecNo n = src.RecordCount();
  RecordSet out(n);
  const bool ci = (o & foCaseInsensitive) != 0;
  const bool text = KindOf(src.GetFieldType(c.field)) == ValueKind::Text;
  const TextLiteral lit = TextLiteralFor(c, o);
  const bool relational = c.op == CompareOp::Eq || c.op == CompareOp::Ne || c.op == CompareOp::Lt ||
                          c.op == CompareOp::Le || c.op == CompareOp::Gt || c.op == CompareOp::Ge;
  const int ix = relational && useIndexes ? FittingIndex(src, c, text, ci, lit.partial) : -1;
  if (ix < 0) {
    for (RecNo r = 0; r < n; ++r)
      if (ConditionMatches(src, c, r, o)) out.Set(r);
    return out;
  }
  // Walk the index in ascending order of its leading field (a descending
  // field is read back to front); the literal comparison then rises
  // monotonically, so two bisections give the equal range [lo, hi).
  const bool desc = src.GetIndex(ix).fields[0].descending;
  auto entry = [&](RecNo pos) { return src.IndexEntry(ix, desc ? n - 1 - pos : pos); };
  auto cmpAt = [&](RecNo pos) { return CompareToLiteral(src, c, lit, entry(pos), ci); };
  auto firstWhere = [&](auto pred) {
    RecNo lo = 0, hi = n;
    while (lo < hi) {
      const RecNo mid = lo + (hi - lo) / 2;
      if (pred(cmpAt(mid))) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  // lo is the first position not below the literal and hi the first above it, which splits the
  // walk into below [0,lo), equal [lo,hi) and above [hi,n).
  const RecNo lo = firstWhere([](int r) { return r >= 0; });
  const RecNo hi = firstWhere([](int r) { return r > 0; });
  auto mark = [&](RecNo from, RecNo to) {
    for (RecNo pos = from; pos < to; ++pos) out.Set(entry(pos));
  };
  switch (c.op) {
    case CompareOp::Eq: mark(lo, hi); break;
    // Ne marks both outer ranges, skipping only the equal run.
    case CompareOp::Ne: mark(0, lo); mark(hi, n); break;
    case CompareOp::Lt: mark(0, lo); break;
    case CompareOp::Le: mark(0, hi); break;
    case CompareOp::Gt: mark(hi, n); break;
    case CompareOp::Ge: mark(lo, n); break;
    default: break;
  }
  return out;
}

namespace {

// And stops evaluating once its set is empty, since intersection cannot bring records back; Or
// always evaluates every child.
RecordSet EvalNode(const FilterNode& node, const RecordSource& src, FilterOptions o, bool useIndexes) {
  switch (node.kind) {
    case FilterNode::Kind::And: {
      RecordSet l = EvalNode(*node.children[0], src, o, useIndexes);
      for (size_t i = 1; i < node.children.size() && l.Any(); ++i) l &= EvalNode(*node.children[i], src, o, useIndexes);
      return l;
    }
    case FilterNode::Kind::Or: {
      RecordSet l = EvalNode(*node.children[0], src, o, useIndexes);
      for (size_t i = 1; i < node.children.size(); ++i) l |= EvalNode(*node.children[i], src, o, useIndexes);
      return l;
    }
    case FilterNode::Kind::Not: {
      RecordSet l = EvalNode(*node.children[0], src, o, useIndexes);
      // Inverting the child's set also brings in records the child rejected for being null, so
      // "not (F like 'a%')" includes null F, while "F not like 'a%'" does not.
      l.Invert();
      return l;
    }
    case FilterNode::Kind::Compare: break;
  }
  return EvaluateCondition(src, node.cond, o, useIndexes);
}

// Short-circuits per record and follows the same tree as EvalNode, so a single record gets the
// answer a full evaluation would give it.
bool MatchNode(const FilterNode& node, const RecordSource& src, RecNo rec, FilterOptions o) {
  switch (node.kind) {
    case FilterNode::Kind::And:
      for (const auto& ch : node.children)
        if (!MatchNode(*ch, src, rec, o)) return false;
      return true;
    case FilterNode::Kind::Or:
      for (const auto& ch : node.children)
        if (MatchNode(*ch, src, rec, o)) return true;
      return false;
    case FilterNode::Kind::Not: return !MatchNode(*node.children[0], src, rec, o);
    case FilterNode::Kind::Compare: break;
  }
  return ConditionMatches(src, node.cond, rec, o);
}

}  // namespace

// Needs an expression built by Parse; a default-constructed one has no root to dereference.
RecordSet FilterExpression::Evaluate(const RecordSource& src, FilterOptions options, bool useIndexes) const {
  return EvalNode(*root_, src, options, useIndexes);
}

bool FilterExpression::Matches(const RecordSource& src, RecNo rec, FilterOptions options) const {
  return MatchNode(*root_, src, rec, options);
}

}  // namespace lark::engine
