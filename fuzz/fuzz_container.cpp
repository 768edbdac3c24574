// libFuzzer target: a container file of arbitrary bytes is opened, read and
// changed; only engine errors may come out of it.
#include <cstddef>
#include <cstdint>

#include "tests/engine/support/container_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::engine::container::OpenContainerForFuzz(data, size);
  return 0;
}
