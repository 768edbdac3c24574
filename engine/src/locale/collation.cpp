#include "engine/src/locale/collation.h"

#include <cctype>

namespace lark::engine {

// Placeholder ordering by byte value, upper-casing for case-insensitive
// compares; the locale ranks replace it.
int CollateCompare(std::string_view a, std::string_view b, bool caseInsensitive) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (caseInsensitive) {
      x = std::toupper(x);
      y = std::toupper(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace lark::engine
