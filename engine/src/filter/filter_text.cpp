/*
 * Builds filter-expression text from values and field names: FilterQuote quotes values,
 * FilterField writes names, and FilterCompare joins the two around a checked operator. Dates and
 * money are rendered with whatever engine locale is current at call time, so the same value can
 * give different text after SetEngineLocale.
 */
#include "engine/src/filter/filter_text.h"

#include "engine/src/errors.h"
#include "engine/src/locale/collation.h"
#include "engine/src/locale/date_text.h"

namespace lark::engine {

// Each quote is doubled, e.g. O'Brien becomes 'O''Brien'; the reserve covers the two outer quotes.
std::string FilterQuote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

std::string FilterField(std::string_view name) {
  bool plain = !name.empty();
  for (char c : name)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  // Only ASCII letters, digits and underscores go bare; an empty name is not plain and throws
  // below.
  if (plain) return std::string(name);
  // A ']' would close the brackets early, so such names are rejected.
  if (name.find(']') != std::string_view::npos || name.empty())
    throw EngineError("Invalid field name \"" + std::string(name) + "\"");
  return "[" + std::string(name) + "]";
}

std::string FilterCompare(std::string_view field, std::string_view op, std::string_view value) {
  static const char* const kOps[] = {"=", "<>", "<", "<=", ">", ">=", "like", "not like"};
  bool known = false;
  // Matching is exact and case-sensitive, so "LIKE" throws.
  for (const char* o : kOps) known = known || op == o;
  if (!known) throw EngineError("Unknown filter operator \"" + std::string(op) + "\"");
  return FilterField(field) + " " + std::string(op) + " " + FilterQuote(value);
}

std::string FilterEquals(std::string_view field, std::string_view value) { return FilterCompare(field, "=", value); }

std::string FilterEquals(std::string_view field, int64_t value) {
  return FilterField(field) + " = " + FilterNumber(value);
}

std::string FilterDate(TDateTime date) { return FilterQuote(DateToText(date, CurrentEngineLocale())); }

std::string FilterDateTime(TDateTime dateTime) { return FilterQuote(DateTimeToText(dateTime, CurrentEngineLocale())); }

std::string FilterNumber(int64_t value) { return std::to_string(value); }

std::string FilterNumber(Money value) { return value.ToText(CurrentEngineLocale().decimalSeparator); }

}  // namespace lark::engine
