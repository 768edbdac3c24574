// The option bits of a table's filter and of Locate, apart from the filter
// and Locate code so that the engine's public header can name them alone.
#pragma once

#include <cstdint>

namespace lark::engine {

enum FilterOption : uint8_t {
  foCaseInsensitive = 1,
  foNoPartialCompare = 2,
  // Not a table option: partial compare without the trailing '*' rule (Locate).
  FilterOptionKeepStar = 0x80,
};
using FilterOptions = uint8_t;

enum LocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = uint8_t;

}  // namespace lark::engine
