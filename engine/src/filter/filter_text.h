// Building filter texts from values safely: every value is quoted with the
// filter language's quote doubling, so no value can change the expression.
//
// Note for callers: with partial compare (FilterOptions without
// foNoPartialCompare) a trailing '*' in a text value is a wildcard and
// "= ''" means "is null"; tables that need exact matches set
// foNoPartialCompare.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::engine {

// "'" + value with every "'" doubled + "'".
std::string FilterQuote(std::string_view value);
// The field as the filter language reads it: bare when it is a plain name,
// else in square brackets.
std::string FilterField(std::string_view name);

// "Field = 'value'" and the other comparisons; `op` is one of
// "=", "<>", "<", "<=", ">", ">=", "like", "not like" (anything else throws).
std::string FilterCompare(std::string_view field, std::string_view op, std::string_view value);
std::string FilterEquals(std::string_view field, std::string_view value);
std::string FilterEquals(std::string_view field, int64_t value);

// Quoted date (and date-time) literals in the engine's short date format.
std::string FilterDate(TDateTime date);
std::string FilterDateTime(TDateTime dateTime);
// Unquoted number literals in the engine's number format.
std::string FilterNumber(int64_t value);
std::string FilterNumber(Money value);

}  // namespace lark::engine
