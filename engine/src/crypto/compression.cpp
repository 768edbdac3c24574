#include "engine/src/crypto/compression.h"

#include <zlib.h>

#include <stdexcept>

namespace lark::engine {

Bytes ZlibCompress(const uint8_t* data, size_t n, int level) {
  uLongf cap = compressBound(static_cast<uLong>(n));
  Bytes out(cap);
  if (compress2(out.data(), &cap, data, static_cast<uLong>(n), level) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(cap);
  return out;
}

bool ZlibDecompress(const uint8_t* data, size_t n, size_t expectedSize, Bytes& out) {
  // Never trust a stored size beyond what the stream can plausibly hold:
  // deflate cannot expand by more than about 1032:1.
  if (expectedSize > n * 1100 + 64) return false;
  out.assign(expectedSize, 0);
  uLongf len = static_cast<uLongf>(expectedSize);
  uLong srcLen = static_cast<uLong>(n);
  const int rc = uncompress2(out.data(), &len, data, &srcLen);
  if (rc != Z_OK || len != expectedSize) return false;
  return true;
}

}  // namespace lark::engine
