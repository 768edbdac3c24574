// libFuzzer target: filter texts of arbitrary bytes are parsed and evaluated
// over a small table, by index and by scan, which must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/engine/support/filter_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (lark::engine::ParseFilterForFuzz(data, size) == lark::engine::FilterFuzzResult::kDisagreed) std::abort();
  return 0;
}
