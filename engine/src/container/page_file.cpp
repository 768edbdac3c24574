#include "engine/src/container/page_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <zlib.h>

namespace lark::engine::container {

namespace {

constexpr char kPartMagic[] = "AAMVHFSS";
constexpr char kHeaderMagic[] = "AASFSSGN";
constexpr char kJournalMagic[] = "LLJRNL01";
constexpr size_t kJournalHeaderSize = 36;
constexpr int32_t kMaxPageSize = 1 << 20;
constexpr int32_t kMaxExtentSize = 4096;
// Dirty pages kept in memory before they are written out early.
size_t g_spillBytes = 16u << 20;
// Clean pages kept in memory.
constexpr size_t kCacheBytes = 32u << 20;
constexpr int64_t kNtfsPartSize = INT64_MAX - 1;
constexpr int64_t kFat32PartSize = 4294967295LL;

const char kCorruptHeader[] =
    "TSingleFileContainer.LoadHeader - Invalid container file, header is corrupted.";
const char kBadPassword[] = "TTblDatabase.Open - Invalid password or corrupted database file.";

float VersionOf(const uint8_t* h) {
  float f;
  uint32_t bits = GetU32(h + hdr::kVersion);
  std::memcpy(&f, &bits, 4);
  return f;
}

void PutVersion(uint8_t* h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(h + hdr::kVersion, bits);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

WriteLimit g_writeLimit = nullptr;

bool PwriteAll(int fd, const void* buf, size_t n, uint64_t off) {
  const auto* p = static_cast<const uint8_t*>(buf);
  if (g_writeLimit) {
    const size_t allowed = g_writeLimit(n);
    if (allowed < n) {
      if (allowed > 0 && ::pwrite(fd, p, allowed, static_cast<off_t>(off)) < 0) _exit(78);
      _exit(77);
    }
  }
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(off));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w; n -= size_t(w); off += uint64_t(w);
  }
  return true;
}

size_t PreadAll(int fd, void* buf, size_t n, uint64_t off) {
  auto* p = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return done;
}

void SyncDir(const std::string& path) {
  const int d = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

// The standard CRC-32, through zlib's table-sliced code: the journal checks
// every page it saves, and that must not cost more than writing the page.
uint32_t JournalCrc(const uint8_t* d, size_t n) {
  return static_cast<uint32_t>(::crc32(0L, d, static_cast<uInt>(n)));
}

uint32_t XorWords(const uint8_t* d, size_t n) {
  uint32_t x = 0;
  for (size_t i = 0; i + 4 <= n; i += 4) x ^= GetU32(d + i);
  return x;
}

std::string PageText(const std::string& failText, int32_t page) {
  return failText + std::to_string(page);
}

// Space map pages stay in the cache.
bool Pinned(uint8_t kind) { return kind == kPfsPage || kind == kGamPage || kind == kSgamPage; }

}  // namespace

void SetWriteLimitForTests(WriteLimit limit) { g_writeLimit = limit; }
void SetSpillBytesForTests(size_t bytes) { g_spillBytes = bytes; }

uint32_t HeaderChecksum(const uint8_t* header) {
  uint32_t x = 0;
  for (size_t off = 12; off < kHeaderSize; off += 4) x ^= GetU32(header + off);
  return x;
}

void PageSizes(DatabaseFileMode mode, int32_t& pageSize, int32_t& extentSize) {
  switch (mode) {
    case DatabaseFileMode::dfmCompact: pageSize = 544; extentSize = 2; break;
    case DatabaseFileMode::dfmNormal: pageSize = 4096; extentSize = 8; break;
    case DatabaseFileMode::dfmLarge: pageSize = 8192; extentSize = 16; break;
  }
}

int64_t LargestPartSize(const std::string& path) {
  struct statfs fs{};
  // vfat is the only volume here with a file size limit worth honouring.
  constexpr long kMsdosMagic = 0x4d44;
  if (::statfs(DirName(path).c_str(), &fs) == 0 && long(fs.f_type) == kMsdosMagic)
    return kFat32PartSize;
  return kNtfsPartSize;
}

void WriteNewContainer(const std::string& path, int32_t pageSize, int32_t extentSize,
                       const std::string& password, int64_t largestPartSize) {
  if (pageSize < 544) throw EngineError("TPageFileManager.Create - page size should be >= 544bytes .");
  if (extentSize < 1)
    throw EngineError("TPageFileManager.Create - extent page count should be >= 1 Page.");
  if (largestPartSize >= int64_t(kPartHeaderSize) && largestPartSize < kMinPartSize)
    throw EngineError("File part size is too small. Minimal part size is 380");
  if (password.size() > kMaxDatabasePasswordLength)
    throw EngineError("Password length should be shorter then 32");

  Bytes file(kPartHeaderSize + size_t(pageSize), 0);
  std::memcpy(file.data(), kPartMagic, 8);
  PutI64(file.data() + 8, largestPartSize);
  uint8_t* h = file.data() + kPartHeaderSize;
  std::memcpy(h, kHeaderMagic, 8);
  PutVersion(h, 2.7f);
  PutI32(h + hdr::kPageSize, pageSize);
  PutI32(h + hdr::kExtentSize, extentSize);
  PutI32(h + hdr::kFirstMapped, 1);
  PutI32(h + hdr::kPageCount, 1);
  if (!password.empty()) {
    uint8_t master[kMasterKeySize];
    const KeyBlock block = CreateKeyBlock(password, master);
    std::memcpy(h + hdr::kKey, block.encryptedKey, kMasterKeySize);
    PutU32(h + hdr::kKeyCheck, block.check);
    h[hdr::kEncrypted] = 1;
    std::memset(master, 0, sizeof master);
  }
  PutU32(h + hdr::kChecksum, HeaderChecksum(h));

  // Written beside the target and renamed into place, so a crash never leaves
  // a half-written new container under the database's name.
  const std::string tmp = path + ".creating";
  const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EngineError("Cannot create file " + path + ". " + std::strerror(errno));
  const bool ok = PwriteAll(fd, file.data(), file.size(), 0) && ::fdatasync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    throw EngineError("Cannot create file " + path + ". " + why);
  }
  ::unlink((path + "-journal").c_str());
  SyncDir(path);
}

// ---------------------------------------------------------------------------

PageFile::PageFile(const std::string& path, const std::string& password, bool forceReadOnly)
    : path_(path), journalPath_(path + "-journal") {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    throw EngineError("File '" + path + "' not found");

  readOnly_ = forceReadOnly || ::access(DirName(path).c_str(), W_OK) != 0;
  if (!readOnly_) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      readOnly_ = true;
    } else if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      // Another process writes this container.
      ::close(fd_);
      fd_ = -1;
      readOnly_ = true;
    }
  }
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw EngineError("File '" + path + "' not found");

  try {
    if (::fstat(fd_, &st) != 0) throw EngineError("File '" + path + "' not found");
    fileSize_ = uint64_t(st.st_size);
    loadJournalOverlay();
    if (overlayFd_ >= 0) fileSize_ = std::min<uint64_t>(fileSize_, overlaySize_);

    // The part header may have bytes in front of it.
    const std::string corruptPart = "File " + BaseName(path) + " has corrupted header.";
    bool found = false;
    {
      Bytes chunk(65536 + 3);
      uint64_t pos = 0;
      while (!found && pos < fileSize_) {
        const size_t want = size_t(std::min<uint64_t>(chunk.size(), fileSize_ - pos));
        const size_t got = PreadAll(fd_, chunk.data(), want, pos);
        if (got < 4) break;
        for (size_t i = 0; i + 4 <= got; ++i) {
          if (std::memcmp(chunk.data() + i, kPartMagic, 4) == 0) {
            dataOffset_ = pos + i;
            found = true;
            break;
          }
        }
        if (got < want) break;
        pos += got - 3;
      }
    }
    if (!found) throw ContainerOpenError(corruptPart);
    uint8_t part[kPartHeaderSize];
    if (PreadAll(fd_, part, kPartHeaderSize, dataOffset_) != kPartHeaderSize ||
        std::memcmp(part, kPartMagic, 8) != 0)
      throw ContainerOpenError(corruptPart);
    largestPartSize_ = GetI64(part + 8);
    if (largestPartSize_ < kMinPartSize) throw ContainerOpenError(corruptPart);
    // Continuation parts are not used by this program's containers.
    for (size_t i = 16; i < kPartHeaderSize; ++i)
      if (part[i] != 0) throw ContainerOpenError(corruptPart);
    dataOffset_ += kPartHeaderSize;

    const int32_t journalPageSize = pageSize_;
    for (int pass = 0; pass < 2; ++pass) {
      if (!readRawAt(dataOffset_, header_, kHeaderSize)) throw ContainerOpenError(kCorruptHeader);
      if (overlayFd_ < 0 || header(hdr::kPageSize) == journalPageSize) break;
      // A journal of some other file: its page images do not fit this one.
      ::close(overlayFd_);
      overlayFd_ = -1;
      overlay_.clear();
      fileSize_ = uint64_t(st.st_size);
    }
    if (std::memcmp(header_, kHeaderMagic, 8) != 0 ||
        GetU32(header_ + hdr::kChecksum) != HeaderChecksum(header_))
      throw ContainerOpenError(kCorruptHeader);
    const float version = VersionOf(header_);
    pageSize_ = header(hdr::kPageSize);
    extentSize_ = header(hdr::kExtentSize);
    const bool sane = (version == 2.7f || version == 2.6f) && pageSize_ >= 544 &&
                      pageSize_ <= kMaxPageSize && pageSize_ % 4 == 0 && extentSize_ >= 1 &&
                      extentSize_ <= kMaxExtentSize &&
                      int64_t(dataSize()) * 8 >= int64_t(extentSize_) &&
                      header(hdr::kFirstMapped) == 1 && header(hdr::kPageCount) >= 1 &&
                      header(hdr::kGamCount) >= 0 && header(hdr::kPfsCount) >= 0 &&
                      header(hdr::kDirPageCount) >= 0 && header(hdr::kDirItemCount) >= 0 &&
                      header_[hdr::kEncrypted] <= 1;
    if (!sane) throw ContainerOpenError(kCorruptHeader);

    if (header_[hdr::kEncrypted] == 1) {
      KeyBlock block;
      std::memcpy(block.encryptedKey, header_ + hdr::kKey, kMasterKeySize);
      block.check = GetU32(header_ + hdr::kKeyCheck);
      uint8_t master[kMasterKeySize];
      if (password.size() > kMaxDatabasePasswordLength || !CheckPassword(password, block, master))
        throw ContainerOpenError(kBadPassword);
      cipher_ = std::make_unique<BufferCipher>(PageKeyText(master));
      std::memset(master, 0, sizeof master);
    }

    if (!readOnly_ && overlayFd_ >= 0) rollbackFromJournal();
    committedPages_ = header(hdr::kPageCount);
    committedFileSize_ = fileSize_;
  } catch (...) {
    if (overlayFd_ >= 0) ::close(overlayFd_);
    ::close(fd_);
    throw;
  }
}

PageFile::~PageFile() {
  if (journalFd_ >= 0) {
    ::close(journalFd_);
    // An emptied journal goes; one still holding pages (a commit that
    // failed) stays for the rollback at the next open.
    if (journalEnd_ == 0) ::unlink(journalPath_.c_str());
  }
  if (overlayFd_ >= 0) ::close(overlayFd_);
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
}

int64_t PageFile::physicalPages() const {
  if (fileSize_ <= dataOffset_) return 0;
  return int64_t((fileSize_ - dataOffset_) / uint64_t(pageSize_));
}

void PageFile::setHeader(size_t off, int32_t v) {
  if (header(off) == v) return;
  PutI32(header_ + off, v);
  headerDirty_ = true;
}

bool PageFile::readRawAt(uint64_t off, uint8_t* dst, size_t n) {
  if (overlayFd_ >= 0 && off >= dataOffset_) {
    // Page images saved in the journal are the committed ones.
    const uint64_t page = (off - dataOffset_) / uint64_t(pageSize_ > 0 ? pageSize_ : 1);
    if (pageSize_ > 0 && page <= uint64_t(INT32_MAX)) {
      const auto it = overlay_.find(int32_t(page));
      if (it != overlay_.end()) {
        const uint64_t within = off - dataOffset_ - page * uint64_t(pageSize_);
        if (within + n <= uint64_t(pageSize_))
          return PreadAll(overlayFd_, dst, n, it->second + within) == n;
      }
    } else if (pageSize_ == 0) {
      const auto it = overlay_.find(0);
      if (it != overlay_.end() && off == dataOffset_)
        return PreadAll(overlayFd_, dst, n, it->second) == n;
    }
  }
  if (off + n > fileSize_) return false;
  return PreadAll(fd_, dst, n, off) == n;
}

void PageFile::readRaw(int32_t page, uint8_t* dst) {
  if (!readRawAt(dataOffset_ + uint64_t(page) * uint64_t(pageSize_), dst, size_t(pageSize_)))
    throw EngineError("short read");
}

void PageFile::encodePage(const CachedPage& p, uint8_t* raw) const {
  std::memset(raw, 0, kPageHeaderSize);
  PutI32(raw, p.next);
  raw[8] = p.kind;
  uint8_t* data = raw + kPageHeaderSize;
  std::memcpy(data, p.data.data(), size_t(dataSize()));
  if (cipher_) {
    cipher_->encrypt(data, size_t(dataSize()));
    raw[9] = 1;
  }
  raw[10] = 0;
  PutU32(raw + 4, XorWords(data, size_t(dataSize())));
}

bool PageFile::decodePage(const uint8_t* raw, CachedPage& p) const {
  const uint8_t* data = raw + kPageHeaderSize;
  const size_t n = size_t(dataSize());
  const uint32_t stored = GetU32(raw + 4);
  if (raw[10] == 0) {
    if (XorWords(data, n) != stored) return false;
  } else if (raw[10] == 1) {
    if (Crc16Arc(data, n) != (stored & 0xFFFFu)) return false;
  } else {
    return false;
  }
  if (raw[9] > 1 || (raw[9] == 1 && !cipher_)) return false;
  p.next = GetI32(raw);
  p.kind = raw[8];
  p.data.assign(data, data + n);
  if (raw[9] == 1) cipher_->decrypt(p.data.data(), n);
  return true;
}

CachedPage& PageFile::load(int32_t page, uint8_t kind, const std::string& failText) {
  if (page < 1) throw EngineError(PageText(failText, page));
  auto it = cache_.find(page);
  if (it != cache_.end()) {
    if (it->second.kind != kind) throw EngineError(PageText(failText, page));
    return it->second;
  }
  // One read buffer for every load: a fresh one would be zeroed each time.
  rawBuf_.resize(static_cast<size_t>(pageSize_));
  CachedPage p;
  try {
    readRaw(page, rawBuf_.data());
  } catch (const EngineError&) {
    throw EngineError(PageText(failText, page));
  }
  if (!decodePage(rawBuf_.data(), p) || p.kind != kind) throw EngineError(PageText(failText, page));
  p.pinned = Pinned(kind);
  return cache_.emplace(page, std::move(p)).first->second;
}

CachedPage& PageFile::modify(int32_t page, uint8_t kind, const std::string& failText) {
  CachedPage& p = load(page, kind, failText);
  markDirty(p);
  return p;
}

CachedPage& PageFile::fresh(int32_t page, uint8_t kind) {
  CachedPage& p = cache_[page];
  p.data.assign(size_t(dataSize()), 0);
  p.next = -1;
  p.kind = kind;
  p.pinned = Pinned(kind);
  markDirty(p);
  return p;
}

void PageFile::drop(int32_t page) {
  auto it = cache_.find(page);
  if (it == cache_.end()) return;
  if (it->second.dirty) --dirtyCount_;
  cache_.erase(it);
}

void PageFile::reserve(int64_t pages) {
  const uint64_t need = dataOffset_ + uint64_t(pages) * uint64_t(pageSize_);
  if (need <= fileSize_) return;
  if (::ftruncate(fd_, off_t(need)) != 0)
    throw EngineError("TPageFileManager.SetPageCount - can not grow file " + path_ + ". " +
                      std::strerror(errno));
  fileSize_ = need;
}

void PageFile::journalPages(const std::vector<int32_t>& pages) {
  if (pages.empty()) return;
  const std::string failText = "TPageFileManager.WriteJournal - can not write journal " + journalPath_;
  if (journalFd_ < 0) {
    journalFd_ = ::open(journalPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (journalFd_ < 0) throw EngineError(failText);
    journalLinked_ = false;
    journalEnd_ = 0;
  }
  if (journalEnd_ == 0) {
    uint8_t h[kJournalHeaderSize] = {};
    std::memcpy(h, kJournalMagic, 8);
    PutI32(h + 8, pageSize_);
    PutI64(h + 16, int64_t(dataOffset_));
    PutI64(h + 24, int64_t(committedFileSize_));
    PutU32(h + 32, JournalCrc(h, 32));
    if (!PwriteAll(journalFd_, h, sizeof h, 0)) throw EngineError(failText);
    journalEnd_ = kJournalHeaderSize;
  }
  const uint64_t end = journalEnd_;
  const size_t rec = 4 + size_t(pageSize_) + 4;
  Bytes& buf = journalBuf_;
  buf.resize(rec * pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    uint8_t* r = buf.data() + i * rec;
    PutI32(r, pages[i]);
    const uint64_t off = dataOffset_ + uint64_t(pages[i]) * uint64_t(pageSize_);
    // Pages at the end of a damaged or short file read as zero.
    const size_t got = off < committedFileSize_
        ? PreadAll(fd_, r + 4, size_t(std::min<uint64_t>(uint64_t(pageSize_), committedFileSize_ - off)), off)
        : 0;
    std::memset(r + 4 + got, 0, size_t(pageSize_) - got);
    PutU32(r + 4 + pageSize_, JournalCrc(r, 4 + size_t(pageSize_)));
  }
  if (!PwriteAll(journalFd_, buf.data(), buf.size(), end)) throw EngineError(failText);
  journalEnd_ = end + buf.size();
  for (int32_t p : pages) journaled_.insert(p);
}

void PageFile::syncJournal() {
  if (journalFd_ < 0) return;
  if (::fdatasync(journalFd_) != 0)
    throw EngineError("TPageFileManager.WriteJournal - can not write journal " + journalPath_);
  // The journal's name must be durable before any page it saves is
  // overwritten; the file stays for later commits, so this happens once.
  if (!journalLinked_) SyncDir(journalPath_);
  journalLinked_ = true;
  journalHot_ = true;
}

// A commit is through: the journal is emptied (an empty journal restores
// nothing) and kept for the next commit, which saves creating, syncing the
// directory and unlinking on every commit. Closing removes it.
void PageFile::removeJournal() {
  if (journalFd_ < 0) return;
  if (journalEnd_ > 0 && ::ftruncate(journalFd_, 0) != 0) {
    ::close(journalFd_);
    journalFd_ = -1;
    ::unlink(journalPath_.c_str());
    journalLinked_ = false;
  }
  journalEnd_ = 0;
  journalHot_ = false;
  journaled_.clear();
  if (journalBuf_.capacity() > (8u << 20)) Bytes().swap(journalBuf_);
}

void PageFile::loadJournalOverlay() {
  const int fd = ::open(journalPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st{};
  uint8_t h[kJournalHeaderSize];
  const bool valid = ::fstat(fd, &st) == 0 &&
                     PreadAll(fd, h, sizeof h, 0) == sizeof h &&
                     std::memcmp(h, kJournalMagic, 8) == 0 && GetU32(h + 32) == JournalCrc(h, 32) &&
                     GetI32(h + 8) >= 544 && GetI32(h + 8) <= kMaxPageSize && GetI64(h + 16) >= 0 &&
                     GetI64(h + 24) >= 0;
  if (!valid) {
    // Torn before anything was overwritten: the file itself is intact.
    ::close(fd);
    if (!readOnly_) ::unlink(journalPath_.c_str());
    return;
  }
  const int32_t ps = GetI32(h + 8);
  const size_t rec = 4 + size_t(ps) + 4;
  Bytes r(rec);
  for (uint64_t off = kJournalHeaderSize; off + rec <= uint64_t(st.st_size); off += rec) {
    if (PreadAll(fd, r.data(), rec, off) != rec || GetU32(r.data() + 4 + ps) != JournalCrc(r.data(), 4 + size_t(ps)))
      break;  // a record torn by the crash: its page was never overwritten
    const int32_t page = GetI32(r.data());
    if (page < 0) break;
    overlay_.emplace(page, off + 4);  // the first image of a page is the committed one
  }
  overlayFd_ = fd;
  overlaySize_ = uint64_t(GetI64(h + 24));
  pageSize_ = ps;  // for page lookups in the overlay until the header is read
  dataOffset_ = uint64_t(GetI64(h + 16));
}

void PageFile::rollbackFromJournal() {
  const uint64_t journalOffset = dataOffset_;
  Bytes raw(static_cast<size_t>(pageSize_));
  for (const auto& [page, off] : overlay_) {
    if (PreadAll(overlayFd_, raw.data(), raw.size(), off) != raw.size() ||
        !PwriteAll(fd_, raw.data(), raw.size(), journalOffset + uint64_t(page) * uint64_t(pageSize_)))
      throw EngineError("TPageFileManager.Rollback - can not restore file " + path_);
  }
  if (::ftruncate(fd_, off_t(overlaySize_)) != 0 || ::fdatasync(fd_) != 0)
    throw EngineError("TPageFileManager.Rollback - can not restore file " + path_);
  fileSize_ = overlaySize_;
  ::close(overlayFd_);
  overlayFd_ = -1;
  overlay_.clear();
  ::unlink(journalPath_.c_str());
  SyncDir(journalPath_);
}

void PageFile::writeDirty(bool withHeader) {
  std::vector<int32_t> pages;
  pages.reserve(dirtyCount_);
  for (const auto& [no, p] : cache_)
    if (p.dirty) pages.push_back(no);
  std::sort(pages.begin(), pages.end());

  std::vector<int32_t> toJournal;
  if (withHeader && headerDirty_ && !journaled_.count(0)) toJournal.push_back(0);
  for (int32_t no : pages)
    if (no < committedPages_ && !journaled_.count(no)) toJournal.push_back(no);
  if (!toJournal.empty()) {
    journalPages(toJournal);
    syncJournal();
  }

  const std::string failText = "TPageFileManager.WritePage - can not write page, pageNo = ";
  Bytes run;
  size_t i = 0;
  while (i < pages.size()) {
    // Consecutive pages go out in one write.
    size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1 && j - i < 255) ++j;
    run.resize((j - i + 1) * size_t(pageSize_));
    for (size_t k = i; k <= j; ++k) encodePage(cache_[pages[k]], run.data() + (k - i) * size_t(pageSize_));
    const uint64_t off = dataOffset_ + uint64_t(pages[i]) * uint64_t(pageSize_);
    if (!PwriteAll(fd_, run.data(), run.size(), off)) throw EngineError(PageText(failText, pages[i]));
    fileSize_ = std::max<uint64_t>(fileSize_, off + run.size());
    i = j + 1;
  }
  if (withHeader && headerDirty_) {
    PutU32(header_ + hdr::kChecksum, HeaderChecksum(header_));
    if (!PwriteAll(fd_, header_, kHeaderSize, dataOffset_)) throw EngineError(PageText(failText, 0));
  }
  if (::fdatasync(fd_) != 0) throw EngineError(PageText(failText, pages.empty() ? 0 : pages[0]));
  for (int32_t no : pages) cache_[no].dirty = false;
  dirtyCount_ = 0;
  if (withHeader) headerDirty_ = false;
}

void PageFile::commit() {
  if (readOnly_) return;
  if (dirtyCount_ > 0 || headerDirty_) writeDirty(true);
  removeJournal();
  if (pendingCut_ >= 0) {
    const uint64_t size = dataOffset_ + uint64_t(pendingCut_) * uint64_t(pageSize_);
    if (size < fileSize_ && ::ftruncate(fd_, off_t(size)) == 0) fileSize_ = size;
    pendingCut_ = -1;
  }
  committedPages_ = header(hdr::kPageCount);
  committedFileSize_ = fileSize_;
}

void PageFile::spillIfLarge() {
  if (readOnly_ || dirtyCount_ * size_t(pageSize_) < g_spillBytes) return;
  writeDirty(false);
}

void PageFile::trimCache() {
  if (cache_.size() * size_t(pageSize_) < kCacheBytes) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (!it->second.dirty && !it->second.pinned) it = cache_.erase(it);
    else ++it;
  }
}

}  // namespace lark::engine::container
