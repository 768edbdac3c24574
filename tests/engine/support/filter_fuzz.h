// The filter fuzz body: parses bytes as a filter over a fixed in-memory table
// and evaluates it with every option set, by index and by scan.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lark::engine {

enum class FilterFuzzResult {
  kRefused,     // the text failed with an engine error, as damaged input should
  kAgreed,      // parsed; index and scan gave the same records for every option set
  kDisagreed,   // parsed, but index and scan differ for some option set: a fault
};

FilterFuzzResult ParseFilterForFuzz(const uint8_t* data, size_t size);

}  // namespace lark::engine
