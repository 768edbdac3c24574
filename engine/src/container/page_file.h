// The page layer of the container: the part header, the 256-byte container
// header in page 0, checked and (optionally) encrypted pages, a page cache,
// and the rollback journal that keeps the file openable after a crash.
//
// Changes collect in the cache and reach the file only at commit(). Before a
// page that the last committed state may use is overwritten in place, its
// stored bytes go to "<file>-journal" and that journal is synced; after all
// pages and the header are written and synced the journal is emptied (and
// removed when the file is closed). A crash
// at any moment therefore leaves either the old state (restored from the
// journal at the next open) or the new one. The file format itself is
// unchanged, so readers that ignore the journal still open a cleanly closed
// file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/src/container/container_store.h"
#include "engine/src/crypto/cipher.h"
#include "engine/src/errors.h"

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

// Raised for failures of the part header, the container header and the
// password: the connection reports them all with one message.
class ContainerOpenError : public EngineError {
 public:
  using EngineError::EngineError;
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

// Test seam for crash tests: called before each write to a container or its
// journal with the number of bytes; returns how many of them may be written.
// When that is fewer, the process ends right after writing them, as if it
// had been killed in the middle of the write.
using WriteLimit = size_t (*)(size_t n);
void SetWriteLimitForTests(WriteLimit limit);
// Test seam: dirty bytes kept in memory before they are written out early.
void SetSpillBytesForTests(size_t bytes);

uint32_t HeaderChecksum(const uint8_t* header);
void PageSizes(DatabaseFileMode mode, int32_t& pageSize, int32_t& extentSize);
// The largest part size for a new container in the directory of path.
int64_t LargestPartSize(const std::string& path);
// Writes a new container: part header and page 0 only.
void WriteNewContainer(const std::string& path, int32_t pageSize, int32_t extentSize,
                       const std::string& password, int64_t largestPartSize);

struct CachedPage {
  Bytes data;           // plain data area
  int32_t next = -1;
  uint8_t kind = 0;
  bool dirty = false;
  bool pinned = false;  // space map pages stay in memory
};

class PageFile {
 public:
  // Opens the file, takes the write lock (or falls back to reading only),
  // reads the part header and the container header and checks the password.
  PageFile(const std::string& path, const std::string& password, bool forceReadOnly);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  bool readOnly() const { return readOnly_; }
  bool encrypted() const { return cipher_ != nullptr; }
  int32_t pageSize() const { return pageSize_; }
  int32_t dataSize() const { return pageSize_ - int32_t(kPageHeaderSize); }
  int32_t extentSize() const { return extentSize_; }
  // Pages the file has room for (whole pages after the part header).
  int64_t physicalPages() const;

  // Header fields (32-bit words at the given offset).
  int32_t header(size_t off) const { return GetI32(header_ + off); }
  void setHeader(size_t off, int32_t v);

  // Returns the page, reading and checking it when not cached; throws
  // EngineError(failText + page number) when it cannot be read, fails its
  // checksum or is not of the expected kind.
  CachedPage& load(int32_t page, uint8_t kind, const std::string& failText);
  // The cached page for change (marks it dirty).
  CachedPage& modify(int32_t page, uint8_t kind, const std::string& failText);
  // A new zero page of the given kind that is never read from the file.
  CachedPage& fresh(int32_t page, uint8_t kind);
  void drop(int32_t page);  // forgets a freed page

  // Grows the file to hold `pages` pages (no-op when it already does).
  void reserve(int64_t pages);
  // Cuts the file after `pages` pages at the next commit.
  void cutAfterCommit(int64_t pages) { pendingCut_ = pages; }

  // Writes everything (journal first) and makes it durable.
  void commit();
  // Writes dirty pages early (journaled) when the cache holds many of them.
  void spillIfLarge();
  // Drops clean pages when the cache is large.
  void trimCache();

  int64_t largestPartSize() const { return largestPartSize_; }

 private:
  void readRaw(int32_t page, uint8_t* dst);
  bool readRawAt(uint64_t off, uint8_t* dst, size_t n);
  void encodePage(const CachedPage& p, uint8_t* raw) const;
  bool decodePage(const uint8_t* raw, CachedPage& p) const;
  void writeDirty(bool finalCommit);
  void journalPages(const std::vector<int32_t>& pages);
  void syncJournal();
  void loadJournalOverlay();
  void rollbackFromJournal();
  void removeJournal();
  void markDirty(CachedPage& p) {
    if (p.dirty) return;
    p.dirty = true;
    ++dirtyCount_;
  }

  std::string path_;
  std::string journalPath_;
  int fd_ = -1;
  int journalFd_ = -1;
  bool readOnly_ = false;
  bool journalHot_ = false;  // the journal holds pages already overwritten
  bool journalLinked_ = false;  // its directory entry is synced
  uint64_t journalEnd_ = 0;     // bytes written to it since it was last emptied
  uint64_t dataOffset_ = 0;
  int64_t largestPartSize_ = 0;
  int32_t pageSize_ = 0;
  int32_t extentSize_ = 0;
  uint64_t fileSize_ = 0;
  uint8_t header_[kHeaderSize] = {};
  bool headerDirty_ = false;
  std::unique_ptr<BufferCipher> cipher_;
  std::unordered_map<int32_t, CachedPage> cache_;
  Bytes rawBuf_, journalBuf_;  // reused: page reads, journal records
  size_t dirtyCount_ = 0;

  // State as of the last commit.
  int64_t committedPages_ = 1;
  uint64_t committedFileSize_ = 0;
  std::set<int32_t> journaled_;
  int64_t pendingCut_ = -1;

  // A journal found at open on a read-only file: committed page images.
  std::map<int32_t, uint64_t> overlay_;
  int overlayFd_ = -1;
  uint64_t overlaySize_ = 0;
};

}  // namespace lark::engine::container
