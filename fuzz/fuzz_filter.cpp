// libFuzzer target: filter texts of arbitrary bytes are parsed and evaluated
// over a small table, by index and by scan, which must agree.
#include <cstddef>
#include <cstdint>

#include "engine/src/filter/filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lark::engine::ParseFilterForFuzz(data, size);
}
