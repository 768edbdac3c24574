// Case folding for names (tables, fields, indexes, settings keys, inner
// files), which the program matches without regard to case. Only ASCII
// letters fold, so the result never depends on the C library's locale.
#pragma once

#include <string>
#include <string_view>

namespace lark {

inline std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace lark
