// Case folding for names (tables, fields, indexes, settings keys, inner
// files), which the program matches without regard to case. Only ASCII
// letters fold, so the result never depends on the C library's locale.
#pragma once

#include <string>
#include <string_view>

namespace lark {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

// Whether two names are the same but for the case of ASCII letters.
inline bool NamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace lark
