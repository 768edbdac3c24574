// The fixed numbers of the container format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/src/bytes.h"

namespace lark::engine::container {

// The byte helpers its fields are read and written with, by their container
// names too.
using lark::engine::GetI32;
using lark::engine::GetI64;
using lark::engine::GetU32;
using lark::engine::PutI32;
using lark::engine::PutI64;
using lark::engine::PutU32;

using Bytes = std::vector<uint8_t>;

constexpr size_t kPartHeaderSize = 280;
constexpr size_t kHeaderSize = 256;
constexpr size_t kPageHeaderSize = 32;
constexpr int32_t kMaxPageSize = 1 << 20;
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

// Field offsets of the container header.
namespace hdr {
constexpr size_t kChecksum = 8, kVersion = 12, kPageSize = 16, kExtentSize = 20,
                 kFirstMapped = 24, kGamCount = 28, kPfsCount = 32, kDirPageCount = 36,
                 kDirFirstPage = 40, kDirItemCount = 44, kPageCount = 48, kKey = 52,
                 kKeyCheck = 116, kEncrypted = 224;
}

}  // namespace lark::engine::container
