// Text collation and the other locale services the engine needs (short date
// format, decimal separator). The program sets them from the user's locale at
// start-up; until then a fixed default keeps results stable (tests rely on it).
#pragma once

#include <string>
#include <string_view>

namespace lark::engine {

// Compares two 8-bit (Windows-1252) texts by the current collation.
// Returns <0, 0, >0.
int CollateCompare(std::string_view a, std::string_view b, bool caseInsensitive);

}  // namespace lark::engine
