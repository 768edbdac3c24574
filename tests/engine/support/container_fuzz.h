// Opens a container made of arbitrary bytes, reads every inner file and every
// record and memo value of its tables, and makes a few changes: the body of the container fuzz target and of the replay of
// the damaged-file corpus. Engine errors are the expected outcome for damaged
// input; anything else (a crash, a hang, unbounded memory) is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lark::engine::container {

constexpr char kFuzzPassword[] = "fuzz";

// Returns the number of inner files read in full.
int OpenContainerForFuzz(const uint8_t* data, size_t size);

}  // namespace lark::engine::container
