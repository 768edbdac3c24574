// The fixed numbers of the container format and the little-endian byte
// helpers that read and write its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lark::engine::container {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPartHeaderSize = 280;
constexpr size_t kHeaderSize = 256;
constexpr size_t kPageHeaderSize = 32;
constexpr int64_t kMinPartSize = 380;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;

enum PageKind : uint8_t {
  kDirectoryPage = 1,
  kGamPage = 2,
  kSgamPage = 3,
  kPfsPage = 4,
  kMapPage = 5,
  kDataPage = 6,
};

inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline int64_t GetI64(const uint8_t* p) {
  return static_cast<int64_t>(uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32);
}
inline void PutI64(uint8_t* p, int64_t v) {
  PutU32(p, uint32_t(uint64_t(v))); PutU32(p + 4, uint32_t(uint64_t(v) >> 32));
}

// Field offsets of the container header.
namespace hdr {
constexpr size_t kChecksum = 8, kVersion = 12, kPageSize = 16, kExtentSize = 20,
                 kFirstMapped = 24, kGamCount = 28, kPfsCount = 32, kDirPageCount = 36,
                 kDirFirstPage = 40, kDirItemCount = 44, kPageCount = 48, kKey = 52,
                 kKeyCheck = 116, kEncrypted = 224;
}

}  // namespace lark::engine::container
