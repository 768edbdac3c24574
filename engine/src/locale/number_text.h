// Number texts with the locale's decimal separator, independent of the C
// library's locale.
#pragma once

#include <charconv>
#include <string>

namespace lark::engine {

// The shortest text that reads back to the same double.
inline std::string FloatText(double v, char decimalSeparator) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = decimalSeparator;
  return s;
}

}  // namespace lark::engine
