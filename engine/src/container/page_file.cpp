// The page I/O of the container (page_file.h): opening and locking the file,
// a reader's snapshot, the part header and the container header, reading,
// checking and enciphering pages, and the page cache. Writing the journal,
// checkpoints and recovery are in journal_writer.cpp.
#include "engine/src/container/page_file.h"

#include "engine/src/container/commit_log.h"
#include "engine/src/container/file_io.h"
#include "engine/src/container/folder_journals.h"
#include "engine/src/container/page_file_shared.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstring>


namespace lark::engine::container {

namespace {

constexpr char kPartMagic[] = "AAMVHFSS";
constexpr char kHeaderMagic[] = "AASFSSGN";
constexpr int32_t kMaxExtentSize = 4096;
// Dirty pages kept in memory before they are written out early.
size_t g_spillBytes = 16u << 20;
// Clean pages kept in memory.
constexpr size_t kCacheBytes = 32u << 20;
// Buffers of pages let go by the cache, kept for reuse.
constexpr size_t kSparePages = 1024;
constexpr int64_t kNtfsPartSize = INT64_MAX - 1;
constexpr int64_t kFat32PartSize = 4294967295LL;

const char kCorruptHeader[] =
    "TSingleFileContainer.LoadHeader - Invalid container file, header is corrupted.";
const char kBadPassword[] = "TTblDatabase.Open - Invalid password or corrupted database file.";

// The 32-bit word is turned into a float through memcpy. readContainerHeader compares the result
// exactly with 2.7f and 2.6f, so the stored bits must match those constants.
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

// Only whole 32-bit words are XORed, and any trailing n % 4 bytes are ignored. The data area is a
// page size that is a multiple of 4 minus 32, so nothing is left over: 544 gives 512 bytes, or 128
// words.
uint32_t XorWords(const uint8_t* d, size_t n) {
  uint32_t x = 0;
  for (size_t i = 0; i + 4 <= n; i += 4) x ^= GetU32(d + i);
  return x;
}

// The page number is appended with no separator, so failText must end with its own punctuation.
std::string PageText(const std::string& failText, int32_t page) {
  return failText + std::to_string(page);
}

// Space map pages stay in the cache.
bool Pinned(uint8_t kind) { return kind == kPfsPage || kind == kGamPage || kind == kSgamPage; }

}  // namespace

void SetSpillBytesForTests(size_t bytes) { g_spillBytes = bytes; }

// The loop starts at byte 12, which leaves out the magic (0..7) and the stored checksum (8..11).
// It covers (256 - 12) / 4 = 61 words.
uint32_t HeaderChecksum(const uint8_t* header) {
  uint32_t x = 0;
  for (size_t off = 12; off < kHeaderSize; off += 4) x ^= GetU32(header + off);
  return x;
}

// A mode missing from the switch leaves both outputs as the caller set them.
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
  // If statfs on the directory fails, the larger part size is returned, as for any volume that is
  // not vfat.
  if (::statfs(DirName(path).c_str(), &fs) == 0 && long(fs.f_type) == kMsdosMagic)
    return kFat32PartSize;
  return kNtfsPartSize;
}

// The checks run in order. Only a largestPartSize from kPartHeaderSize up to, but not including,
// kMinPartSize is refused by the third one.
void WriteNewContainer(const std::string& path, int32_t pageSize, int32_t extentSize,
                       const std::string& password, int64_t largestPartSize) {
  if (pageSize < 544) throw EngineError("TPageFileManager.Create - page size should be >= 544bytes .");
  if (extentSize < 1)
    throw EngineError("TPageFileManager.Create - extent page count should be >= 1 Page.");
  if (largestPartSize >= int64_t(kPartHeaderSize) && largestPartSize < kMinPartSize)
    throw EngineError("File part size is too small. Minimal part size is 380");
  if (password.size() > kMaxDatabasePasswordLength)
    throw EngineError("Password length should be shorter then 32");

  // The buffer is the part header plus one whole page 0, zero-filled, so page 0 is zero past its
  // 256-byte header.
  Bytes file(kPartHeaderSize + size_t(pageSize), 0);
  std::memcpy(file.data(), kPartMagic, 8);
  PutI64(file.data() + 8, largestPartSize);
  uint8_t* h = file.data() + kPartHeaderSize;
  std::memcpy(h, kHeaderMagic, 8);
  PutVersion(h, 2.7f);
  PutI32(h + hdr::kPageSize, pageSize);
  PutI32(h + hdr::kExtentSize, extentSize);
  // Page count 1 means only page 0 has been handed out.
  PutI32(h + hdr::kFirstMapped, 1);
  PutI32(h + hdr::kPageCount, 1);
  // With a password, CreateKeyBlock fills `master` and returns it enciphered together with a check
  // word. Only the enciphered key and the check are stored, and the plain master key is wiped
  // before leaving the block.
  if (!password.empty()) {
    uint8_t master[kMasterKeySize];
    const KeyBlock block = CreateKeyBlock(password, master);
    std::memcpy(h + hdr::kKey, block.encryptedKey, kMasterKeySize);
    PutU32(h + hdr::kKeyCheck, block.check);
    h[hdr::kEncrypted] = 1;
    std::memset(master, 0, sizeof master);
  }
  // The checksum is stored last because it covers every field written above.
  PutU32(h + hdr::kChecksum, HeaderChecksum(h));

  // A new file only: the caller builds it aside and renames it into place.
  const int fd = Io().Open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw EngineError("Cannot create file " + path + ". " + std::strerror(errno));
  const bool ok = PwriteAll(fd, file.data(), file.size(), 0) && Io().Sync(fd) == 0;
  // errno is captured before Close and Unlink can overwrite it.
  const std::string why = std::strerror(errno);
  Io().Close(fd);
  if (!ok) {
    // The partial file is removed, so a later create with O_EXCL does not fail on it.
    Io().Unlink(path);
    throw EngineError("Cannot create file " + path + ". " + why);
  }
}

void SyncDirectoryOf(const std::string& path) { SyncDir(path); }

// ---------------------------------------------------------------------------

namespace {

// The byte that readers lock shared and a checkpoint locks exclusive; far
// past any real data, so the lock never covers a page.
constexpr off_t kLockByte = off_t(0x7FFFFFFF00000000LL);

}  // namespace

// The steps run in order: open and lock, judge the folder's journals, then either copy a snapshot
// (reader) or recover from the journal (writer), and only then read the header. The header is read
// last so that it reflects any copied commits.
PageFile::PageFile(const std::string& path, const std::string& password, bool forceReadOnly)
    : path_(path), journalPath_(path + "-journal") {
  openFile(forceReadOnly);
  try {
    // Every journal of the folder is judged before this one is used: a
    // refusal leaves every file as it was.
    RequireFolderWhole(DirName(path_), readOnly_ ? std::string() : path_);
    if (readOnly_) {
      takeSnapshot();
    } else {
      // Readers wait while the file is recovered.
      lockFile(F_WRLCK);
      // findPartHeader must run first: it sets dataOffset_, which the header read below relies on.
      findPartHeader();
      struct stat st{};
      if (::fstat(fd_, &st) != 0) CannotOpen(path_, errno);
      // O_NOFOLLOW refuses a journal that is a symbolic link.
      const int jfd = Io().Open(journalPath_, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      // A missing journal is the normal case. Any other open error refuses the open.
      if (jfd < 0 && errno != ENOENT) CannotOpen(journalPath_, errno);
      if (jfd >= 0) {
        try {
          struct stat jst{};
          if (::fstat(jfd, &jst) != 0 || !S_ISREG(jst.st_mode))
            throw EngineError(DamagedJournal(journalPath_, path_, "is not a regular file."));
          const JournalScan scan = scanJournal(uint64_t(jst.st_size), [jfd](uint64_t off, uint8_t* d, size_t n) {
            return PreadAll(jfd, d, n, off);
          });
          uint8_t fileHeader[kHeaderSize] = {};
          readFileBytes(dataOffset_, fileHeader, kHeaderSize);
          // When journalApplies returns false without throwing, recovery is skipped. The journal
          // is still removed below.
          if (journalApplies(scan, fileHeader, st)) recoverFromJournal(jfd, scan);
        } catch (...) {
          Io().Close(jfd);
          throw;
        }
        Io().Close(jfd);
        // Both the recovered journal and the skipped one are unlinked. SyncDir makes the removal
        // durable before the file is used.
        if (Io().Unlink(journalPath_) != 0 || !SyncDir(journalPath_))
          throw EngineError("Cannot remove the journal '" + journalPath_ + "' after copying it into '" + path_ +
                            "': " + std::strerror(errno));
      }
      RegisterOpenJournal(journalPath_);
      // The file is stat'ed again because recovery can have grown or cut it.
      if (::fstat(fd_, &st) != 0) CannotOpen(path_, errno);
      diskSize_ = fileSize_ = uint64_t(st.st_size);
    }
    readContainerHeader(password);
    std::memcpy(diskHeader_, header_, kHeaderSize);
    // Only the lock byte is released here. The exclusive flock from openFile stays until fd_ is
    // closed.
    if (!readOnly_) lockFile(F_UNLCK);
  } catch (...) {
    // A constructor that throws gets no destructor run, so the descriptor is closed here.
    if (fd_ >= 0) Io().Close(fd_);
    throw;
  }
}

PageFile::~PageFile() {
  if (!readOnly_ && !failed_) {
    try {
      checkpoint();
    } catch (...) {
      // The journal stays; its commits are copied in at the next open. A
      // caller that must know closes through Container::close first.
    }
    if (journalFd_ >= 0) {
      Io().Close(journalFd_);
      // journalEnd_ of 0 means no journal was begun since the last checkpoint, so the file beside
      // the database holds nothing and is removed. Otherwise it is kept for the next open.
      if (journalEnd_ == 0) Io().Unlink(journalPath_);
    }
  } else if (journalFd_ >= 0) {
    Io().Close(journalFd_);
  }
  if (!readOnly_) UnregisterOpenJournal(journalPath_);
  if (fd_ >= 0) Io().Close(fd_);  // also releases the locks
}

// Marking failed_ keeps the destructor from checkpointing. Setting journalFd_ to -1 keeps it from
// closing the journal again or unlinking it, so the journal stays on disk.
void PageFile::abandon() {
  if (readOnly_ || failed_) {
    failed_ = true;
    return;
  }
  failed_ = true;
  if (journalFd_ >= 0) Io().Close(journalFd_);
  journalFd_ = -1;
}

void PageFile::openFile(bool forceReadOnly) {
  // O_NONBLOCK: opening a FIFO or a device must not wait for a partner.
  readOnly_ = forceReadOnly;
  int err = 0;
  if (!readOnly_) {
    fd_ = Io().Open(path_, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    err = errno;
    // Permission and read-only-volume errors fall back to reading only. Any other error is
    // reported below.
    if (fd_ < 0 && (err == EACCES || err == EROFS || err == EPERM)) readOnly_ = true;
  }
  // EISDIR is retried read-only so the regular-file check can give its own message.
  if (fd_ < 0 && (readOnly_ || err == EISDIR)) {
    fd_ = Io().Open(path_, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    err = errno;
  }
  if (fd_ < 0) CannotOpen(path_, err);
  struct stat st{};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Io().Close(fd_);
    fd_ = -1;
    throw EngineError("Cannot open database file '" + path_ + "': it is not a regular file");
  }
  diskSize_ = fileSize_ = uint64_t(st.st_size);
  // A reader takes no flock. A writer that cannot get the exclusive flock without waiting, because
  // another writer holds it, becomes a reader instead of blocking.
  if (readOnly_) return;
  // The journal lives beside the file: without a writable directory the
  // file can only be read.
  if (::access(DirName(path_).c_str(), W_OK) != 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) readOnly_ = true;
}

// The lock is an OFD lock on a single byte. Setting it waits, unlocking does not, and EINTR
// retries. OFD locks belong to the open file description, so closing fd_ drops them.
void PageFile::lockFile(short type) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockByte;
  fl.l_len = 1;
  while (::fcntl(fd_, type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &fl) != 0) {
    if (errno == EINTR) continue;
    // Without lock support (some network file systems) we go on unlocked.
    if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return;
    throw EngineError("Cannot lock database file '" + path_ + "': " + std::strerror(errno));
  }
}

// A reader copies the file and the journal's last commits while a writer
// cannot copy its journal into the file, then lets go of both.
void PageFile::takeSnapshot() {
  // This waits while a checkpoint holds the byte exclusive, so the file is never copied halfway
  // through a checkpoint.
  lockFile(F_RDLCK);
  struct stat st{};
  if (::fstat(fd_, &st) != 0 || !ReadWhole(fd_, uint64_t(st.st_size), snapshot_))
    throw EngineError("Cannot read database file '" + path_ + "': " + std::strerror(errno));
  diskSize_ = fileSize_ = snapshot_.size();
  // snapshotMode_ is set before findPartHeader so that readFileBytes reads from memory once fd_ is
  // closed.
  snapshotMode_ = true;
  Bytes journal;
  const int jfd = Io().Open(journalPath_, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat jst{};
  // An open failure of any kind leaves the journal empty. Only a journal that opens but cannot be
  // stat'ed or read refuses the open.
  if (jfd >= 0) {
    const bool ok = ::fstat(jfd, &jst) == 0 && S_ISREG(jst.st_mode) && ReadWhole(jfd, uint64_t(jst.st_size), journal);
    Io().Close(jfd);
    if (!ok) throw EngineError(DamagedJournal(journalPath_, path_, "cannot be read."));
  }
  Io().Close(fd_);  // also lets go of the lock
  fd_ = -1;

  findPartHeader();
  // The scanner reads the in-memory journal and returns a short count past its end, as a short
  // pread would.
  const JournalScan scan = scanJournal(journal.size(), [&journal](uint64_t off, uint8_t* d, size_t n) {
    if (off >= journal.size()) return size_t(0);
    const size_t k = size_t(std::min<uint64_t>(n, journal.size() - off));
    std::memcpy(d, journal.data() + off, k);
    return k;
  });
  uint8_t fileHeader[kHeaderSize] = {};
  readFileBytes(dataOffset_, fileHeader, kHeaderSize);
  if (!journalApplies(scan, fileHeader, st)) return;
  // The committed pages over the copy, as a checkpoint would write them.
  const size_t ps = size_t(scan.base.pageSize);
  for (const auto& [page, at] : scan.pages) {
    const uint64_t to = dataOffset_ + uint64_t(page) * ps;
    // A page 0 image covers only the 256-byte header, so the rest of page 0 keeps the file's
    // bytes. With 4096-byte pages, page 3 lands at dataOffset_ + 12288.
    const size_t n = page == 0 ? kHeaderSize : ps;
    if (to + n > snapshot_.size()) snapshot_.resize(size_t(to + n), 0);
    std::memcpy(snapshot_.data() + to, journal.data() + at, n);
  }
  // A nonzero size recorded by the journal sets the final length, which can either grow or cut the
  // copy.
  if (scan.fileSize > 0) snapshot_.resize(size_t(scan.fileSize), 0);
  diskSize_ = fileSize_ = snapshot_.size();
}

// The search reads 65539-byte chunks but advances by got - 3, so a 4-byte match that straddles a
// chunk boundary is seen again in the next chunk: the second chunk starts at 65536. The first
// match wins; if its full 8 bytes then differ, the open fails with no further search.
void PageFile::findPartHeader() {
  // The part header may have bytes in front of it.
  const std::string corruptPart = "File " + BaseName(path_) + " has corrupted header.";
  bool found = false;
  {
    Bytes chunk(65536 + 3);
    uint64_t pos = 0;
    while (!found && pos < diskSize_) {
      const size_t want = size_t(std::min<uint64_t>(chunk.size(), diskSize_ - pos));
      const size_t got = readFileBytes(pos, chunk.data(), want);
      // Fewer than 4 bytes cannot hold the magic's prefix.
      if (got < 4) break;
      for (size_t i = 0; i + 4 <= got; ++i) {
        if (std::memcmp(chunk.data() + i, kPartMagic, 4) == 0) {
          dataOffset_ = pos + i;
          found = true;
          break;
        }
      }
      // A short read means the end of the file has been reached.
      if (got < want) break;
      pos += got - 3;
    }
  }
  if (!found) throw ContainerOpenError(corruptPart);
  uint8_t part[kPartHeaderSize];
  if (readFileBytes(dataOffset_, part, kPartHeaderSize) != kPartHeaderSize || std::memcmp(part, kPartMagic, 8) != 0)
    throw ContainerOpenError(corruptPart);
  largestPartSize_ = GetI64(part + 8);
  if (largestPartSize_ < kMinPartSize) throw ContainerOpenError(corruptPart);
  // Continuation parts are not used by this program's containers.
  for (size_t i = 16; i < kPartHeaderSize; ++i)
    if (part[i] != 0) throw ContainerOpenError(corruptPart);
  // From here on, dataOffset_ is the start of page 0.
  dataOffset_ += kPartHeaderSize;
}

void PageFile::readContainerHeader(const std::string& password) {
  if (!readRawAt(dataOffset_, header_, kHeaderSize)) throw ContainerOpenError(kCorruptHeader);
  if (std::memcmp(header_, kHeaderMagic, 8) != 0 || GetU32(header_ + hdr::kChecksum) != HeaderChecksum(header_))
    throw ContainerOpenError(kCorruptHeader);
  // The version is compared exactly, so only the two float bit patterns pass.
  const float version = VersionOf(header_);
  pageSize_ = header(hdr::kPageSize);
  extentSize_ = header(hdr::kExtentSize);
  // For example, 544-byte pages give a dataSize of 512, and 512 * 8 = 4096, so every extent size
  // up to kMaxExtentSize passes that term.
  const bool sane = (version == 2.7f || version == 2.6f) && pageSize_ >= 544 && pageSize_ <= kMaxPageSize &&
                    pageSize_ % 4 == 0 && extentSize_ >= 1 && extentSize_ <= kMaxExtentSize &&
                    int64_t(dataSize()) * 8 >= int64_t(extentSize_) && header(hdr::kFirstMapped) == 1 &&
                    header(hdr::kPageCount) >= 1 && header(hdr::kGamCount) >= 0 && header(hdr::kPfsCount) >= 0 &&
                    header(hdr::kDirPageCount) >= 0 && header(hdr::kDirItemCount) >= 0 &&
                    header_[hdr::kEncrypted] <= 1;
  if (!sane) throw ContainerOpenError(kCorruptHeader);

  if (header_[hdr::kEncrypted] == 1) {
    KeyBlock block;
    std::memcpy(block.encryptedKey, header_ + hdr::kKey, kMasterKeySize);
    block.check = GetU32(header_ + hdr::kKeyCheck);
    uint8_t master[kMasterKeySize];
    // The length is checked before CheckPassword. Both failures give the same message.
    if (password.size() > kMaxDatabasePasswordLength || !CheckPassword(password, block, master))
      throw ContainerOpenError(kBadPassword);
    // Pages are enciphered under a key derived from the master key. The master key is wiped once
    // the cipher holds it.
    cipher_ = std::make_unique<BufferCipher>(PageKeyText(master));
    std::memset(master, 0, sizeof master);
  }
}

int64_t PageFile::physicalPages() const {
  // A partial trailing page is not counted: dataOffset_ + 10000 bytes with 4096-byte pages gives
  // 2.
  if (fileSize_ <= dataOffset_) return 0;
  return int64_t((fileSize_ - dataOffset_) / uint64_t(pageSize_));
}

void PageFile::setHeader(size_t off, int32_t v) {
  // An unchanged value does not mark the header dirty.
  if (header(off) == v) return;
  PutI32(header_ + off, v);
  headerDirty_ = true;
}

size_t PageFile::readFileBytes(uint64_t off, uint8_t* dst, size_t n) {
  if (snapshotMode_) {
    // Reads past the copy return 0, and a read that crosses its end is clamped, like a short
    // pread.
    if (off >= snapshot_.size()) return 0;
    const size_t k = size_t(std::min<uint64_t>(n, snapshot_.size() - off));
    std::memcpy(dst, snapshot_.data() + off, k);
    return k;
  }
  return PreadAll(fd_, dst, n, off);
}

bool PageFile::readRawAt(uint64_t off, uint8_t* dst, size_t n) {
  // An image in the journal wins over the file. For example, with 4096-byte pages, off =
  // dataOffset_ + 8200 is page 2, within 8.
  if (!journalPages_.empty() && pageSize_ > 0 && off >= dataOffset_) {
    // The journal holds newer images than the file.
    const uint64_t page = (off - dataOffset_) / uint64_t(pageSize_);
    const uint64_t within = off - dataOffset_ - page * uint64_t(pageSize_);
    const auto it = page <= uint64_t(INT32_MAX) ? journalPages_.find(int32_t(page)) : journalPages_.end();
    // The read must fit inside the journal image (FrameImageSize). Otherwise the file is read
    // instead. Pages above INT32_MAX are never looked up.
    if (it != journalPages_.end() && within + n <= FrameImageSize(journalBase_, int32_t(page)))
      return PreadAll(journalFd_, dst, n, it->second + within) == n;
  }
  // Bytes past the logical size fail rather than read as zeros.
  if (off + n > fileSize_) return false;
  return readFileBytes(off, dst, n) == n;
}

void PageFile::readRaw(int32_t page, uint8_t* dst) {
  if (!readRawAt(dataOffset_ + uint64_t(page) * uint64_t(pageSize_), dst, size_t(pageSize_)))
    throw EngineError("short read");
}

// Each page in `pages` must already be in cache_, and each raw buffer must hold a whole page. Byte
// 10 stays zero, so every page is written with the XOR checksum.
void PageFile::encodePages(const std::vector<int32_t>& pages, const std::vector<uint8_t*>& raws) {
  const size_t n = size_t(dataSize());
  std::vector<uint8_t*> data(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    const CachedPage& p = cache_[pages[i]];
    uint8_t* raw = raws[i];
    std::memset(raw, 0, kPageHeaderSize);
    PutI32(raw, p.next);
    raw[8] = p.kind;
    raw[9] = cipher_ ? 1 : 0;
    data[i] = raw + kPageHeaderSize;
    std::memcpy(data[i], p.data.data(), n);
  }
  // All pages of a commit are enciphered side by side.
  if (cipher_) cipher_->encryptEach(data.data(), data.size(), n);
  // The checksum is taken over the data as stored, after enciphering, matching decodePage, which
  // checks it before deciphering.
  for (size_t i = 0; i < pages.size(); ++i) PutU32(raws[i] + 4, XorWords(data[i], n));
}

// The checksum and the enciphered flag are checked before anything in p is touched, so a page that
// fails leaves p as it was.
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
  // Byte 9 above 1, or an enciphered page in a file without a key, is refused.
  if (raw[9] > 1 || (raw[9] == 1 && !cipher_)) return false;
  p.next = GetI32(raw);
  p.kind = raw[8];
  p.data.assign(data, data + n);
  if (raw[9] == 1) cipher_->decrypt(p.data.data(), n);
  return true;
}

CachedPage& PageFile::load(int32_t page, uint8_t kind, const std::string& failText) {
  // Page 0 is the container header and never loads as a page.
  if (page < 1) throw EngineError(PageText(failText, page));
  auto it = cache_.find(page);
  if (it != cache_.end()) {
    // A cached page of another kind is refused just as one read from disk would be.
    if (it->second.kind != kind) throw EngineError(PageText(failText, page));
    return it->second;
  }
  // One read buffer for every load: a fresh one would be zeroed each time.
  rawBuf_.resize(static_cast<size_t>(pageSize_));
  CachedPage p;
  takeSpare(p);
  try {
    readRaw(page, rawBuf_.data());
  } catch (const EngineError&) {
    // Every read failure is reported as failText plus the page number.
    throw EngineError(PageText(failText, page));
  }
  if (!decodePage(rawBuf_.data(), p) || p.kind != kind) throw EngineError(PageText(failText, page));
  p.pinned = Pinned(kind);
  // References into the unordered_map stay valid across later inserts, until drop or trimCache
  // erases the entry.
  return cache_.emplace(page, std::move(p)).first->second;
}

CachedPage& PageFile::modify(int32_t page, uint8_t kind, const std::string& failText) {
  CachedPage& p = load(page, kind, failText);
  markDirty(page, p);
  return p;
}

// An existing cache entry is overwritten with zeros. markDirty does nothing for a page already
// dirty, so dirtyCount_ stays right.
CachedPage& PageFile::fresh(int32_t page, uint8_t kind) {
  CachedPage& p = cache_[page];
  takeSpare(p);
  p.data.assign(size_t(dataSize()), 0);
  p.next = -1;
  p.kind = kind;
  p.pinned = Pinned(kind);
  markDirty(page, p);
  return p;
}

void PageFile::drop(int32_t page) {
  auto it = cache_.find(page);
  if (it == cache_.end()) return;
  // dirtyCount_ is kept in step. dirtyPages_ may still name this page.
  if (it->second.dirty) --dirtyCount_;
  cache_.erase(it);
}

void PageFile::reserve(int64_t pages) {
  // Only the logical size grows; nothing is written to disk.
  const uint64_t need = dataOffset_ + uint64_t(pages) * uint64_t(pageSize_);
  fileSize_ = std::max(fileSize_, need);
}

void PageFile::spillIfLarge() {
  // With 4096-byte pages and the 16 MiB default, spilling starts at 4096 dirty pages.
  // appendFrames(0) writes frames that are not yet committed.
  if (readOnly_ || failed_ || dirtyCount_ * size_t(pageSize_) < g_spillBytes) return;
  appendFrames(0);
}

void PageFile::trimCache() {
  // At 32 MiB, for example 8192 pages of 4096 bytes, every clean unpinned page is dropped, not
  // just enough of them to go below the limit.
  if (cache_.size() * size_t(pageSize_) < kCacheBytes) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (!it->second.dirty && !it->second.pinned) {
      // Kept for the next pages read or made, whose memory then need not be
      // asked of the system again.
      if (spare_.size() < kSparePages) spare_.push_back(std::move(it->second.data));
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void PageFile::takeSpare(CachedPage& p) {
  // A buffer that is already large enough is kept, and nothing is taken when no spare is left.
  if (p.data.capacity() >= size_t(dataSize()) || spare_.empty()) return;
  p.data = std::move(spare_.back());
  spare_.pop_back();
}

// While the shared locks of every file are held, no checkpoint and no group
// commit can run, so the copies fall between two group commits.
void PageFile::CopyCommitted(const std::vector<std::string>& paths, const std::string& password,
                             const std::string& destDir) {
  // In the order group commits take their locks: by the canonical path.
  std::vector<std::string> order;
  for (const std::string& p : paths) {
    std::error_code ec;
    const auto c = std::filesystem::weakly_canonical(p, ec);
    // A path that cannot be canonicalised is sorted as given.
    order.push_back(ec ? p : c.string());
  }
  std::sort(order.begin(), order.end());
  std::vector<int> held;
  const auto letGo = [&held] {
    for (int fd : held) Io().Close(fd);
    held.clear();
  };
  std::vector<std::pair<std::string, Bytes>> images;
  try {
    for (const std::string& p : order) {
      const int fd = Io().Open(p, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) CannotOpen(p, errno);
      held.push_back(fd);
      struct flock fl{};
      fl.l_type = F_RDLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = kLockByte;
      fl.l_len = 1;
      while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
        if (errno == EINTR) continue;
        // Without lock support the copy goes on unlocked, as lockFile does.
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) break;
        throw EngineError("Cannot lock database file '" + p + "': " + std::strerror(errno));
      }
    }
    for (const std::string& p : order) {
      // Each file is opened read-only, so it takes a snapshot and closes its own descriptor, and
      // its destructor does not checkpoint. The descriptors in `held` keep the shared locks
      // meanwhile.
      PageFile f(p, password, true);
      images.emplace_back(BaseName(p), std::move(f.snapshot_));
    }
  } catch (...) {
    letGo();
    throw;
  }
  // The copies are written only after every lock is released, so writers wait just for the
  // reading.
  letGo();
  for (auto& [name, bytes] : images) {
    const std::string to = destDir + "/" + name, tmp = to + ".copying";
    // A leftover temporary file is removed first, since the O_EXCL open below would fail on it.
    Io().Unlink(tmp);
    const int fd = Io().Open(tmp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && PwriteAll(fd, bytes.data(), bytes.size(), 0) && Io().Sync(fd, true) == 0;
    const int err = errno;
    if (fd >= 0) Io().Close(fd);
    // The rename comes only after the data is synced, so a cut-short copy never appears under its
    // final name.
    if (!ok || Io().Rename(tmp, to) != 0) {
      const int why = ok ? errno : err;
      Io().Unlink(tmp);
      throw EngineError("Cannot write the copy '" + to + "': " + std::strerror(why));
    }
  }
  // Syncing the directory makes the renames durable.
  if (Io().SyncDirectory(destDir) != 0)
    throw EngineError("Cannot write the copies in '" + destDir + "': " + std::strerror(errno));
}

}  // namespace lark::engine::container
