// Parsing of filter texts: literals converted to the field types, and the
// recursive-descent parser that builds the expression tree.
#include "engine/src/filter/filter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/src/datetime.h"
#include "engine/src/errors.h"
#include "engine/src/locale/collation.h"
#include "engine/src/locale/date_text.h"

namespace lark::engine {

const char* const kLikeOnNonTextField =
    "Error in TTblDataSet.PrepareValueBuffer - 'like / not like' operation call with not AnsiString field!";

// Only space, tab, CR and LF count as blanks; any other character makes the filter non-blank.
bool IsBlankFilter(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// ---------------------------------------------------------------- literals

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The '+' is removed by hand because from_chars rejects it. Example: " +42 " gives 42, while "4x",
// "" and values outside int64 throw with the literal as written.
int64_t ToInteger(std::string_view literal) {
  std::string_view s = Trim(literal);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw EngineError("'" + std::string(literal) + "' is not a valid integer value");
  return v;
}

// The locale's separator becomes '.', and a '.' in a locale with another separator becomes ',' so
// that parsing stops there. Example with ',' as separator: "1,5" gives 1.5, while "1.5" becomes
// "1,5" and is rejected. Out-of-range and non-finite results are rejected too.
double ToFloat(std::string_view literal, char decimalSeparator) {
  std::string s(Trim(literal));
  for (char& c : s)
    if (c == decimalSeparator) c = '.';
    else if (c == '.' && decimalSeparator != '.') c = ',';  // not a number in this locale
  const char* b = s.data();
  if (!s.empty() && s.front() == '+') ++b;
  double v = 0;
  auto [end, ec] = std::from_chars(b, s.data() + s.size(), v, std::chars_format::general);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    throw EngineError("'" + std::string(literal) + "' is not a valid floating point value");
  return v;
}

}  // namespace

// The result is never null. Text and memo types keep the literal verbatim, and the integer family
// all parse to int64.
FieldValue ConvertLiteral(std::string_view literal, FieldType type) {
  const EngineLocale& loc = CurrentEngineLocale();
  FieldValue v;
  v.isNull = false;
  switch (type) {
    case FieldType::ftString:
    case FieldType::ftWideString:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      v.text = std::string(literal);
      break;
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
      v.integer = ToInteger(literal);
      break;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
      v.real = ToFloat(literal, loc.decimalSeparator);
      break;
    // Only "true", in any letter case, gives true; any other text, such as "yes", gives false
    // without an error.
    case FieldType::ftBoolean: {
      const std::string_view t = "true";
      bool eq = literal.size() == t.size();
      for (size_t i = 0; eq && i < t.size(); ++i)
        eq = AsciiLower(literal[i]) == t[i];
      v.boolean = eq;
      break;
    }
    case FieldType::ftDate:
      v.integer = ToStoredDate(DateTimeFromText(literal, loc));
      break;
    case FieldType::ftTime: {
      const TDateTime dt = DateTimeFromText(literal, loc);
      // Keeps the time-of-day fraction as milliseconds, rounded. fabs makes the fraction of a
      // negative date count positively; example: a fraction of 0.5 gives half of kMSecsPerDay.
      v.integer = std::llround(std::fabs(dt - std::trunc(dt)) * kMSecsPerDay);
      break;
    }
    case FieldType::ftDateTime:
      v.real = ToStoredDateTime(DateTimeFromText(literal, loc));
      break;
    // Types without a case here, among them blob, graphic and bytes, cannot appear in a
    // comparison.
    default:
      throw EngineError("Cannot compare a field of this type with \"" + std::string(literal) + "\"");
  }
  return v;
}

// ---------------------------------------------------------------- parser

namespace {

// Recursive-descent parser that advances the position p_ through the text, one production per
// grammar rule; depth_ counts open brackets and "not" for the nesting limit.
class Parser {
 public:
  Parser(std::string_view text, const RecordSource& src) : s_(text), src_(src) {}

  std::unique_ptr<FilterNode> Run() {
    if (IsBlankFilter(s_)) throw EngineError("TSearchParser.Parse - Expression is blank.");
    auto root = Expression();
    Blanks();
    // A complete expression followed by more text, such as "A = 1 B", is rejected.
    if (p_ < s_.size()) throw EngineError("End of line expected, but \"" + Rest() + "\" found");
    return root;
  }

 private:
  void Blanks() {
    while (p_ < s_.size() && IsBlank(s_[p_])) ++p_;
  }
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  std::string Rest() const { return std::string(s_.substr(p_ < s_.size() ? p_ : s_.size())); }

  // Matches a keyword or operator character by character, skipping blanks
  // before and inside it; on failure the position is unchanged.
  bool Keyword(std::string_view kw) {
    // Spaces in kw mean nothing, and blanks are skipped before each character, so "is null" also
    // matches "isnull" and "is   null". kw must be lower case, because it is compared against
    // AsciiLower of the text.
    size_t q = p_;
    for (char k : kw) {
      if (k == ' ') continue;
      while (q < s_.size() && IsBlank(s_[q])) ++q;
      if (q >= s_.size() || AsciiLower(s_[q]) != k) return false;
      ++q;
    }
    p_ = q;
    return true;
  }

  // Appends `r` to the n-ary node `l` of kind `k`, creating it when needed.
  static std::unique_ptr<FilterNode> Combine(FilterNode::Kind k, std::unique_ptr<FilterNode> l,
                                             std::unique_ptr<FilterNode> r) {
    // Flattens chains, so "a or b or c" becomes one Or node with three children; a Not or Compare
    // node on the left is wrapped in a new node first.
    if (l->kind != k || l->children.size() < 2) {
      auto n = std::make_unique<FilterNode>();
      n->kind = k;
      n->children.push_back(std::move(l));
      l = std::move(n);
    }
    l->children.push_back(std::move(r));
    return l;
  }

  std::unique_ptr<FilterNode> Expression() {
    auto n = Term();
    while (Keyword("or")) n = Combine(FilterNode::Kind::Or, std::move(n), Term());
    return n;
  }

  std::unique_ptr<FilterNode> Term() {
    auto n = Factor();
    while (Keyword("and")) n = Combine(FilterNode::Kind::And, std::move(n), Factor());
    return n;
  }

  // Bounds the recursion of hostile texts such as "((((...".
  struct Nest {
    // The depth is decremented by the destructor, so it is restored when an exception unwinds;
    // when the constructor itself throws, no destructor runs, so it undoes its own increment
    // first.
    explicit Nest(int& d) : depth(d) {
      if (++depth > kMaxFilterNesting) {
        --depth;
        throw EngineError("Filter expression is nested too deeply");
      }
    }
    ~Nest() { --depth; }
    int& depth;
  };

  // A field whose whole name starts with "not" (say "Notes") is the field,
  // not a negation of a field "es".
  bool NotIsFieldName() const {
    size_t q = p_;
    while (q < s_.size() && IsBlank(s_[q])) ++q;
    size_t e = q;
    while (e < s_.size() && IsNameChar(s_[e])) ++e;
    // Needs a name longer than three characters that FindField knows. Example: "Notes = 'x'" reads
    // the field Notes, while in "not Active = true" the word "not" alone is three long and is
    // taken as the keyword.
    return e - q > 3 && src_.FindField(s_.substr(q, e - q)) >= 0;
  }

  std::unique_ptr<FilterNode> Factor() {
    Blanks();
    if (!NotIsFieldName() && Keyword("not")) {
      Nest guard(depth_);
      auto n = std::make_unique<FilterNode>();
      n->kind = FilterNode::Kind::Not;
      n->children.push_back(Factor());
      return n;
    }
    if (p_ < s_.size() && s_[p_] == '(') {
      Nest guard(depth_);
      ++p_;
      auto n = Expression();
      Blanks();
      if (p_ >= s_.size() || s_[p_] != ')')
        throw EngineError("Closing bracket \")\" expected, but \"" + Rest() + "\" found");
      ++p_;
      return n;
    }
    return Comparison();
  }

  int Field() {
    Blanks();
    std::string name;
    // Brackets allow names with characters outside IsNameChar, such as blanks; the first ']' ends
    // the name, and blanks around it are trimmed.
    if (p_ < s_.size() && s_[p_] == '[') {
      const size_t close = s_.find(']', p_ + 1);
      if (close == std::string_view::npos)
        throw EngineError("Closing square bracket \"]\" expected, but not found in \"" +
                          std::string(s_.substr(p_ + 1)) + "\"");
      const std::string_view inner = s_.substr(p_ + 1, close - p_ - 1);
      std::string_view trimmed = inner;
      while (!trimmed.empty() && IsBlank(trimmed.front())) trimmed.remove_prefix(1);
      while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.remove_suffix(1);
      if (trimmed.empty()) throw EngineError("Invalid field name \"" + std::string(inner) + "\"");
      name = std::string(trimmed);
      p_ = close + 1;
    } else {
      const size_t start = p_;
      while (p_ < s_.size() && IsNameChar(s_[p_])) ++p_;
      name = std::string(s_.substr(start, p_ - start));
    }
    const int f = src_.FindField(name);
    if (f < 0) throw EngineError("Error in TTblDataManager.InternalGetFieldNo - field \"" + name + "\" not found!");
    return f;
  }

  CompareOp Operator() {
    struct Op {
      const char* text;
      CompareOp op;
    };
    // Order matters: "<>" and "<=" come before "<", and ">=" before ">", or "<" would match first
    // and leave ">" or "=" in front of the value.
    static const Op kOps[] = {
        {"=", CompareOp::Eq},        {"<>", CompareOp::Ne},          {"<=", CompareOp::Le},
        {">=", CompareOp::Ge},       {"<", CompareOp::Lt},           {">", CompareOp::Gt},
        {"like", CompareOp::Like},   {"not like", CompareOp::NotLike}, {"is null", CompareOp::IsNull},
        {"is not null", CompareOp::IsNotNull},
    };
    for (const auto& o : kOps)
      if (Keyword(o.text)) return o.op;
    Blanks();
    throw EngineError("Operator expected, but \"" + Rest() + "\"  found");
  }

  // The literal's text and whether it was quoted.
  std::string Value(bool* quoted) {
    Blanks();
    *quoted = false;
    if (p_ < s_.size() && (s_[p_] == '\'' || s_[p_] == '"')) {
      const char q = s_[p_++];
      std::string out;
      for (;;) {
        if (p_ >= s_.size()) throw EngineError("Unterminated string " + out + Rest());
        if (s_[p_] == q) {
          if (p_ + 1 < s_.size() && s_[p_ + 1] == q) {
            out += q;
            p_ += 2;
            continue;
          }
          ++p_;
          *quoted = true;
          return out;
        }
        out += s_[p_++];
      }
    }
    if (p_ < s_.size()) {
      const char c = AsciiLower(s_[p_]);
      // Any unquoted literal starting with t or f must be exactly true or false.
      if (c == 't' || c == 'f') {
        if (Keyword("true")) return "true";
        if (Keyword("false")) return "false";
        throw EngineError("Unexpected meet of \"" + Rest() + "\"  found");
      }
    }
    const char sep = CurrentEngineLocale().decimalSeparator;
    const size_t start = p_;
    // Signs are accepted anywhere in the run, so "1-2" passes here and is then rejected by
    // ConvertLiteral.
    while (p_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == sep || s_[p_] == '+' || s_[p_] == '-'))
      ++p_;
    if (p_ == start) throw EngineError("Number expected, but \"" + Rest() + "\"  found");
    return std::string(s_.substr(start, p_ - start));
  }

  std::unique_ptr<FilterNode> Comparison() {
    auto n = std::make_unique<FilterNode>();
    FilterCondition& c = n->cond;
    c.field = Field();
    c.op = Operator();
    if (c.op == CompareOp::IsNull || c.op == CompareOp::IsNotNull) return n;
    bool quoted = false;
    c.literal = Value(&quoted);
    const FieldType t = src_.GetFieldType(c.field);
    // A like pattern stays text and is never converted; the field must be a string or memo type.
    if (c.op == CompareOp::Like || c.op == CompareOp::NotLike) {
      if (t != FieldType::ftString && t != FieldType::ftMemo && t != FieldType::ftFmtMemo &&
          t != FieldType::ftWideString)
        throw EngineError(kLikeOnNonTextField);
      return n;
    }
    // An empty text stands for null with every field type.
    if (quoted && c.literal.empty() && (c.op == CompareOp::Eq || c.op == CompareOp::Ne)) {
      c.op = c.op == CompareOp::Eq ? CompareOp::IsNull : CompareOp::IsNotNull;
      return n;
    }
    // Conversion errors surface here at parse time, not during evaluation.
    c.value = ConvertLiteral(c.literal, t);
    return n;
  }

  std::string_view s_;
  size_t p_ = 0;
  int depth_ = 0;
  const RecordSource& src_;
};

}  // namespace

// The text is kept exactly as written; a parse failure throws before any expression is returned.
FilterExpression FilterExpression::Parse(std::string_view text, const RecordSource& src) {
  FilterExpression e;
  e.text_ = std::string(text);
  e.root_ = Parser(text, src).Run();
  return e;
}

}  // namespace lark::engine
