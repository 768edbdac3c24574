// zlib streams (deflate with zlib header and Adler-32 trailer) for memo header
// lists and memo values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lark::engine {

using Bytes = std::vector<uint8_t>;

// Compresses at the given zlib level (1 = fastest).
Bytes ZlibCompress(const uint8_t* data, size_t n, int level = 1);
// Decompresses a stream whose uncompressed size is known. Returns false when
// the stream is damaged or does not inflate to exactly `expectedSize` bytes.
bool ZlibDecompress(const uint8_t* data, size_t n, size_t expectedSize, Bytes& out);

}  // namespace lark::engine
