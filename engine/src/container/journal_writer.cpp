// The page file's journal side (PageFile members; the format is in
// journal.h): beginning a journal, appending a commit's frames or a group
// commit's part, checkpoints and the recovery at open that copy committed
// frames into the database file, and the tools for a journal an open refused.
// page_file.cpp does the page I/O these build on.
#include "engine/src/container/commit_log.h"
#include "engine/src/container/file_io.h"
#include "engine/src/container/page_file.h"
#include "engine/src/container/page_file_shared.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>

namespace lark::engine::container {

namespace {

// The journal is copied into the file once it holds this much.
uint64_t g_checkpointBytes = 4u << 20;
// A checkpoint writes runs of consecutive pages up to this size, and reads
// up to this many frames that follow one another in one call.
constexpr size_t kCheckpointRunBytes = 1u << 20;
constexpr size_t kMaxReadFrames = 256;
// A journal file up to this many times the checkpoint size is kept for reuse.
constexpr uint64_t kJournalKeepFactor = 4;
// Journal frames are written in pieces of about this size.
constexpr size_t kFramePieceBytes = 1u << 20;
// Journal bytes written before their writing out is started.
constexpr uint64_t kJournalWritebackBytes = 1u << 20;

// Reads the images of `n` page frames (journal offsets in `at[k].second`)
// into `dst`, one after another. Frames that lie one after another in the
// journal are read in one call, their headers into a scratch buffer.
bool ReadFrameImages(int fd, const std::pair<int32_t, uint64_t>* at, size_t n, size_t pageSize, uint8_t* dst) {
  uint8_t skip[kFrameHeaderSize];
  std::vector<iovec> iov;
  for (size_t k = 0; k < n;) {
    size_t m = 1;
    while (k + m < n && m < kMaxReadFrames && at[k + m].second == at[k + m - 1].second + kFrameHeaderSize + pageSize)
      ++m;
    iov.clear();
    for (size_t j = 0; j < m; ++j) {
      if (j > 0) iov.push_back({skip, kFrameHeaderSize});
      iov.push_back({dst + (k + j) * pageSize, pageSize});
    }
    const size_t want = m * pageSize + (m - 1) * kFrameHeaderSize;
    ssize_t got;
    do got = ::preadv(fd, iov.data(), int(iov.size()), off_t(at[k].second));
    while (got < 0 && errno == EINTR);
    if (got != ssize_t(want)) {
      // Short or failed: page by page, which tells what is missing.
      for (size_t j = 0; j < m; ++j)
        if (PreadAll(fd, dst + (k + j) * pageSize, pageSize, at[k + j].second) != pageSize) return false;
    }
    k += m;
  }
  return true;
}

}  // namespace

void SetCheckpointBytesForTests(uint64_t bytes) { g_checkpointBytes = bytes; }

JournalScan PageFile::scanJournal(uint64_t size, const JournalRead& read) const {
  // The commit log is read only when a group's part is met.
  std::optional<RecordedGroups> groups;
  const std::string dir = DirName(path_);
  return ScanJournal(size, read, [&groups, &dir](const GroupId& g) {
    if (!groups) groups = RecordedGroups::Read(dir);
    return groups->Has(g);
  });
}

bool PageFile::journalApplies(const JournalScan& scan, const uint8_t* fileHeader, const struct stat& st) const {
  switch (scan.kind) {
    case JournalScan::kNone:
    case JournalScan::kTorn:
      return false;
    case JournalScan::kDamaged:
      throw EngineError(DamagedJournal(journalPath_, path_, "is damaged: its header cannot be read."));
    case JournalScan::kValid:
      break;
  }
  if (!JournalNamesFile(scan, dataOffset_, fileHeader, uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                        int64_t(st.st_mtim.tv_nsec)))
    throw EngineError(JournalOfOtherState(journalPath_, path_) + " " + kKeepTheFolder);
  if (scan.committedFrames < scan.checkpointFrames)
    throw EngineError(DamagedJournal(journalPath_, path_,
                                     "is incomplete: it was cut short while its changes were being copied into "
                                     "the database."));
  return scan.committedFrames > 0;
}

// Copies a journal found at open into the file.
void PageFile::recoverFromJournal(int journalFd, const JournalScan& scan) {
  if (scan.base.pageSize <= 0) return;
  pageSize_ = scan.base.pageSize;
  copyIntoFile(journalFd, scan.pages, scan.committedFrames, scan.base.salt, scan.fileSize, scan.base.markAt());
}

void PageFile::copyIntoFile(int journalFd, const std::unordered_map<int32_t, uint64_t>& pages, uint32_t frames,
                            uint64_t salt, uint64_t fileSize, uint64_t markAt) {
  std::string failText = "Cannot write database file '" + path_ + "'";
  const auto fail = [&failText]() { throw EngineError(failText + ": " + std::strerror(errno)); };
  // Marked first: a copy cut short is finished at the next open, even though
  // the file no longer looks as it did when the journal began. The frames the
  // mark covers reach the disk before it does, or a power loss could leave a
  // mark over frames that are not there.
  uint8_t mark[kCheckpointMarkSize];
  EncodeCheckpointMark(frames, salt, mark);
  if (Io().Sync(journalFd, false) != 0) {
    failText = "Cannot sync the journal of database file '" + path_ + "'";
    fail();
  }
  if (!PwriteAll(journalFd, mark, sizeof mark, markAt) || Io().Sync(journalFd, false) != 0) {
    failText = "Cannot write the journal of database file '" + path_ + "'";
    fail();
  }
  std::vector<std::pair<int32_t, uint64_t>> order(pages.begin(), pages.end());
  std::sort(order.begin(), order.end());
  const size_t ps = static_cast<size_t>(pageSize_);
  // Pages of consecutive numbers are written in one piece each, read straight
  // into place; frames that follow one another in the journal are read in one
  // call. A journal holding many images of a few pages costs only those.
  const size_t runPages = std::max<size_t>(1, kCheckpointRunBytes / ps);
  std::unique_ptr<uint8_t[]> run(new uint8_t[runPages * ps]);
  size_t i = 0;
  if (!order.empty() && order[0].first == 0) {
    uint8_t header[kHeaderSize];
    if (PreadAll(journalFd, header, kHeaderSize, order[0].second) != kHeaderSize ||
        !PwriteAll(fd_, header, kHeaderSize, dataOffset_))
      fail();
    i = 1;
  }
  while (i < order.size()) {
    size_t n = 1;
    while (i + n < order.size() && n < runPages && order[i + n].first == order[i].first + int32_t(n)) ++n;
    if (!ReadFrameImages(journalFd, order.data() + i, n, ps, run.get()) ||
        !PwriteAll(fd_, run.get(), n * ps, dataOffset_ + uint64_t(order[i].first) * ps))
      fail();
    i += n;
  }
  // fsync, not fdatasync: the next journal names the file by its size and
  // modification time, which must survive a power loss as they are.
  if ((fileSize > 0 && Io().Truncate(fd_, off_t(fileSize)) != 0) || Io().Sync(fd_, true) != 0) fail();
  struct stat st{};
  if (::fstat(fd_, &st) == 0) diskSize_ = uint64_t(st.st_size);
}

// A new journal names the file as it is now.
void PageFile::beginJournal() {
  // The journal's name reaches the disk once; later journals reuse the file.
  const bool opened = journalFd_ < 0;
  if (opened) {
    journalFd_ = Io().Open(journalPath_, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (journalFd_ < 0) failJournal("create", errno);
  }
  struct stat st{};
  if (::fstat(fd_, &st) != 0) failJournal("begin", errno);
  JournalBase& b = journalBase_;
  b.pageSize = pageSize_;
  b.dataOffset = dataOffset_;
  b.fileSize = uint64_t(st.st_size);
  b.mtimeSec = int64_t(st.st_mtim.tv_sec);
  b.mtimeNsec = int64_t(st.st_mtim.tv_nsec);
  std::memcpy(b.header, diskHeader_, kHeaderSize);
  b.databaseName = BaseName(path_);
  b.wholePageHeader = false;
  b.framesAt = kFramesAt;
  uint8_t salt[8];
  if (::getentropy(salt, sizeof salt) != 0) failJournal("begin", errno);
  b.salt = uint64_t(GetI64(salt));
  b.stamped = true;
  // A file whose journal is all in the database is reused: its header goes
  // into the other slot, and the earlier one stays readable until this one
  // is whole. A new file gets slot 0 and an empty slot 1.
  const bool reuse = !opened && journalReusable_;
  b.slot = reuse ? 1 - b.slot : 0;
  b.sequence = reuse ? b.sequence + 1 : 1;
  Bytes head(reuse ? kHeaderSlotSize : kFramesAt, 0);
  EncodeJournalHeader(b, head.data());
  // A reader copying the journal must not see half a header.
  lockFile(F_WRLCK);
  // A file that held an earlier journal is empty on the disk before the new
  // header goes in: torn, that header could otherwise leave the earlier one
  // (of a higher sequence) in the other slot, whose checkpoint mark would
  // then stand over frames it does not cover.
  const bool ok = reuse ? PwriteAll(journalFd_, head.data(), head.size(), uint64_t(b.slot) * kHeaderSlotSize)
                        : Io().Truncate(journalFd_, 0) == 0 && (opened || Io().Sync(journalFd_, false) == 0) &&
                              PwriteAll(journalFd_, head.data(), head.size(), 0);
  lockFile(F_UNLCK);
  // The header reaches the disk before any frame that names its salt, or a
  // power loss could leave new frames behind the earlier header.
  if (!ok || (reuse && Io().Sync(journalFd_, false) != 0)) failJournal("write", errno);
  if (opened && !SyncDir(journalPath_)) failJournal("write", errno);
  journalReusable_ = false;
  journalEnd_ = journalStarted_ = kFramesAt;
  chain_ = FirstChecksum(b.salt);
  frames_ = committedFrames_ = 0;
  // Every header this journal writes names it, so that the file, once the
  // journal is copied in, names the state the next journal begins from.
  PutI64(header_ + kJournalStampAt, int64_t(b.salt));
  headerDirty_ = true;
}

void PageFile::failJournal(const std::string& what, int err) {
  failed_ = true;
  failedErr_ = err ? err : EIO;
  throw EngineError("Cannot " + what + " the journal '" + journalPath_ + "' of database file '" + path_ +
                    "': " + std::strerror(failedErr_) + ". The changes were not saved.");
}

void PageFile::syncJournal() {
  if (journalFd_ >= 0 && Io().Sync(journalFd_, false) != 0) failJournal("sync", errno);
}

void PageFile::appendFrames(uint32_t commit, const GroupId* group) {
  std::vector<int32_t> pages;
  pages.reserve(dirtyCount_ + 1);
  for (int32_t no : dirtyPages_) {
    const auto it = cache_.find(no);
    if (it != cache_.end() && it->second.dirty) pages.push_back(no);
  }
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  const bool withHeader = commit != 0;  // every commit ends with the header's frame
  if (pages.empty() && !withHeader) {
    dirtyPages_.clear();
    return;
  }
  if (failed_) failJournal("write", failedErr_);
  if (journalEnd_ == 0) beginJournal();

  // Page frames first, then the header's short frame, written a piece at a
  // time through one buffer; the header's frame ends the commit, so a piece
  // written without the rest commits nothing.
  const size_t ps = size_t(pageSize_), frame = kFrameHeaderSize + ps;
  const size_t tail = (withHeader ? 1 : 0) + (group ? 1 : 0);  // group frame, header frame
  const size_t count = pages.size() + tail;
  const size_t perPiece = std::max<size_t>(1, kFramePieceBytes / frame);
  if (withHeader) PutU32(header_ + hdr::kChecksum, HeaderChecksum(header_));
  std::vector<int32_t> piece;
  std::vector<uint8_t*> raws;
  for (size_t first = 0; first < count;) {
    size_t n = std::min(perPiece, count - first);
    // The group's and the header's frames end the last piece together.
    if (first + n > pages.size() && first + n < count) n = pages.size() > first ? pages.size() - first : count - first;
    piece.assign(pages.begin() + ptrdiff_t(std::min(first, pages.size())),
                 pages.begin() + ptrdiff_t(std::min(first + n, pages.size())));
    const bool hasHeader = withHeader && first + n == count;
    const bool hasGroup = group && first + n == count;
    const size_t bytes = piece.size() * frame + (hasGroup ? kFrameHeaderSize + kGroupImageSize : 0) +
                         (hasHeader ? kFrameHeaderSize + kHeaderSize : 0);
    if (frameBuf_.size() < bytes) frameBuf_.resize(bytes);
    raws.resize(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) raws[i] = frameBuf_.data() + i * frame + kFrameHeaderSize;
    encodePages(piece, raws);
    uint32_t chain = chain_;
    std::vector<uint64_t> imageAt(n);
    for (size_t i = 0, at = 0; i < n; ++i) {
      uint8_t* f = frameBuf_.data() + at;
      const bool isGroup = hasGroup && i == piece.size();
      const bool isHeader = hasHeader && i == n - 1;
      const int32_t page = isGroup ? kGroupFramePage : isHeader ? 0 : piece[i];
      if (isHeader) std::memcpy(f + kFrameHeaderSize, header_, kHeaderSize);
      if (isGroup) {
        std::memset(f + kFrameHeaderSize, 0, kGroupImageSize);
        PutI64(f + kFrameHeaderSize, int64_t(group->epoch));
        PutI64(f + kFrameHeaderSize + 8, int64_t(group->number));
        PutU32(f + kFrameHeaderSize + 16, group->parts);
      }
      const size_t image = FrameImageSize(journalBase_, page);
      chain = EncodeFrame(f, page, isHeader ? commit : 0, fileSize_, journalBase_.salt, chain, f + kFrameHeaderSize,
                          image);
      imageAt[i] = at + kFrameHeaderSize;
      at += kFrameHeaderSize + image;
    }
    const uint64_t at = journalEnd_;
    if (!PwriteAll(journalFd_, frameBuf_.data(), bytes, at)) failJournal("write", errno);
    chain_ = chain;
    journalEnd_ += bytes;
    frames_ += uint32_t(n);
    for (size_t i = 0; i < n; ++i) {
      if (hasGroup && i == piece.size()) continue;
      journalPages_[i < piece.size() ? piece[i] : 0] = at + imageAt[i];
    }
    // Starts writing the journal out in the background a piece at a time, so
    // that the checkpoint's sync finds little left to wait for. Only a hint:
    // what is durable still follows from the syncs alone.
    if (journalEnd_ - journalStarted_ >= kJournalWritebackBytes) {
      ::sync_file_range(journalFd_, off_t(journalStarted_), off_t(journalEnd_ - journalStarted_),
                        SYNC_FILE_RANGE_WRITE);
      journalStarted_ = journalEnd_;
    }
    first += n;
  }
  for (int32_t no : pages) cache_[no].dirty = false;
  dirtyCount_ = 0;
  dirtyPages_.clear();
  if (withHeader) {
    headerDirty_ = false;
    if (!group) committedFrames_ = frames_;
  }
}

bool PageFile::pendingChanges() const {
  return !readOnly_ && (dirtyCount_ != 0 || headerDirty_ || committedFrames_ != frames_ || pendingCut_ >= 0);
}

void PageFile::prepareGroup(const GroupId& group, std::shared_ptr<CommitLog> log) {
  if (readOnly_) return;
  groupLog_ = std::move(log);
  // Released when the group is recorded, or with the file when it is
  // abandoned.
  lockFile(F_WRLCK);
  groupLocked_ = true;
  if (pendingCut_ >= 0) {
    const int64_t keep = std::max<int64_t>(pendingCut_, header(hdr::kPageCount));
    fileSize_ = std::min<uint64_t>(fileSize_, dataOffset_ + uint64_t(keep) * uint64_t(pageSize_));
    pendingCut_ = -1;
  }
  prepared_ = true;
  // The file names its latest group, so that the commit log's last group is
  // found in some file of the folder or in its journal (folder_journals.h).
  PutI64(header_ + kLastGroupAt, int64_t(group.epoch));
  PutI64(header_ + kLastGroupAt + 8, int64_t(group.number));
  headerDirty_ = true;
  appendFrames(2, &group);
}

void PageFile::syncPrepared() {
  if (prepared_) syncJournal();
}

void PageFile::groupRecorded() {
  if (groupLocked_) {
    groupLocked_ = false;
    lockFile(F_UNLCK);
  }
  if (!prepared_) return;
  prepared_ = false;
  committedFrames_ = frames_;
  checkpointIfLarge();
}

void PageFile::commit(bool sync) {
  if (readOnly_) return;
  if (failed_) failJournal("write", failedErr_);
  if (pendingCut_ >= 0) {
    // Pages taken since the cut was asked for stay.
    const int64_t keep = std::max<int64_t>(pendingCut_, header(hdr::kPageCount));
    fileSize_ = std::min<uint64_t>(fileSize_, dataOffset_ + uint64_t(keep) * uint64_t(pageSize_));
    pendingCut_ = -1;
  }
  if (dirtyCount_ == 0 && !headerDirty_ && committedFrames_ == frames_) return;
  appendFrames(1);
  if (sync && Io().Sync(journalFd_, false) != 0) {
    // What reached the disk is unknown, and the caller is told the commit
    // failed (and may do the work again): it must not count at the next
    // open either, so its last frame is overwritten before anything else.
    const int err = errno;
    const uint8_t zero[kFrameHeaderSize] = {};
    Io().Pwrite(journalFd_, zero, sizeof zero, off_t(journalEnd_ - kFrameHeaderSize - kHeaderSize));
    failJournal("sync", err);
  }
  checkpointIfLarge();
}

void PageFile::checkpointIfLarge() {
  if (journalEnd_ < g_checkpointBytes) return;
  // The commit counts already, so a checkpoint that fails now must not make
  // it look failed (a caller told so would do the work again). The journal
  // keeps it; the next commit tries again, and a close reports the failure.
  try {
    checkpoint();
  } catch (const EngineError& e) {
    lateFailure_ = "The changes were saved, but copying them into database file '" + path_ +
                   "' afterwards failed: " + e.what() +
                   " They are kept in its journal; the next copy or the next open puts them into the file.";
  }
}

void PageFile::checkpoint() {
  if (readOnly_ || failed_ || prepared_ || journalEnd_ == 0 || committedFrames_ == 0) return;
  if (committedFrames_ != frames_) return;  // a commit is under way
  lockFile(F_WRLCK);
  try {
    std::unordered_map<int32_t, uint64_t> pages;
    pages.swap(journalPages_);
    try {
      copyIntoFile(journalFd_, pages, committedFrames_, journalBase_.salt, fileSize_, journalBase_.markAt());
    } catch (...) {
      pages.swap(journalPages_);
      throw;
    }
    // The file is kept for the next journal, which then writes over pages
    // the file system already has; a journal grown large by one big commit
    // is let go instead.
    journalReusable_ = journalEnd_ <= kJournalKeepFactor * g_checkpointBytes;
    if (!journalReusable_ && Io().Truncate(journalFd_, 0) != 0) {
      Io().Close(journalFd_);
      journalFd_ = -1;
      Io().Unlink(journalPath_);
    }
    journalEnd_ = 0;
    frames_ = committedFrames_ = 0;
    std::memcpy(diskHeader_, header_, kHeaderSize);
  } catch (...) {
    lockFile(F_UNLCK);
    throw;
  }
  lockFile(F_UNLCK);
}

namespace {

struct RefusedJournal {
  Bytes journal;
  JournalScan scan;
};

RefusedJournal ReadRefusedJournal(const std::string& path) {
  RefusedJournal r;
  const std::string jpath = path + "-journal";
  const int fd = Io().Open(jpath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) throw EngineError("There is no journal '" + jpath + "': " + std::strerror(errno));
  struct stat st{};
  const bool ok = ::fstat(fd, &st) == 0 && ReadWhole(fd, uint64_t(st.st_size), r.journal);
  Io().Close(fd);
  if (!ok) throw EngineError("Cannot read the journal '" + jpath + "': " + std::strerror(errno));
  const RecordedGroups groups = RecordedGroups::Read(DirName(path));
  r.scan = ScanJournal(
      r.journal.size(),
      [&r](uint64_t off, uint8_t* d, size_t n) {
        if (off >= r.journal.size()) return size_t(0);
        const size_t k = size_t(std::min<uint64_t>(n, r.journal.size() - off));
        std::memcpy(d, r.journal.data() + off, k);
        return k;
      },
      [&groups](const GroupId& g) { return groups.Has(g); });
  return r;
}

}  // namespace

std::string PageFile::DescribeJournal(const std::string& path) {
  const RefusedJournal r = ReadRefusedJournal(path);
  const JournalScan& s = r.scan;
  if (s.kind != JournalScan::kValid)
    return "The journal holds nothing that can be applied: its header is " +
           std::string(s.kind == JournalScan::kDamaged ? "damaged." : "missing or cut short.");
  std::string text = "The journal of '" + path + "' holds " + std::to_string(s.committedFrames) +
                     " committed frames changing " + std::to_string(s.pages.size()) + " pages";
  text += s.checkpointFrames > 0 ? ", and a copy into the file that was cut short.\n" : ".\n";
  if (s.unrecordedGroup.epoch != 0)
    text += "After them it holds part of a change to several files that never completed; that part is left out.\n";
  struct stat st{};
  uint8_t header[kHeaderSize] = {};
  const int fd = Io().Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  bool same = false;
  if (fd >= 0) {
    same = ::fstat(fd, &st) == 0 && PreadAll(fd, header, kHeaderSize, s.base.dataOffset) == kHeaderSize &&
           std::memcmp(header, s.base.header, kHeaderSize) == 0 && uint64_t(st.st_size) == s.base.fileSize;
    Io().Close(fd);
  }
  text += same ? "The database file is in the state the journal was written on; opening it applies the journal.\n"
               : "The database file is not in the state the journal was written on (it was replaced, restored or "
                 "changed since). Applying the journal to it may damage it.\n";
  text += "'larkdb apply-journal " + path +
          " --force' keeps the file as it is in '" + path +
          ".before-journal', then copies the journal's committed changes into the file.";
  return text;
}

void PageFile::ForceApplyJournal(const std::string& path) {
  const RefusedJournal r = ReadRefusedJournal(path);
  const JournalScan& s = r.scan;
  if (s.kind != JournalScan::kValid || s.committedFrames == 0)
    throw EngineError("The journal of '" + path + "' holds no committed change; nothing was done.");
  const std::string kept = path + ".before-journal";
  {
    Bytes file;
    const int in = Io().Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st{};
    if (in < 0 || ::fstat(in, &st) != 0 || !ReadWhole(in, uint64_t(st.st_size), file)) {
      if (in >= 0) Io().Close(in);
      CannotOpen(path, errno);
    }
    Io().Close(in);
    const int out = Io().Open(kept, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool ok = out >= 0 && PwriteAll(out, file.data(), file.size(), 0) && Io().Sync(out, true) == 0;
    if (out >= 0) Io().Close(out);
    if (!ok) throw EngineError("Cannot keep the file as '" + kept + "' (" + std::strerror(errno) + "); nothing was done.");
  }
  const int fd = Io().Open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) CannotOpen(path, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Io().Close(fd);
    throw EngineError("The database file '" + path + "' is open in another program; nothing was done.");
  }
  bool ok = true;
  const size_t ps = size_t(s.base.pageSize);
  for (const auto& [page, at] : s.pages) {
    const size_t n = FrameImageSize(s.base, page);
    ok = ok && PwriteAll(fd, r.journal.data() + at, n, s.base.dataOffset + uint64_t(page) * ps);
  }
  ok = ok && (s.fileSize == 0 || Io().Truncate(fd, off_t(s.fileSize)) == 0) && Io().Sync(fd, true) == 0;
  const int err = errno;
  Io().Close(fd);
  if (!ok) throw EngineError("Cannot write database file '" + path + "': " + std::strerror(err) +
                             ". The file as it was is kept in '" + kept + "'.");
  if (Io().Rename(path + "-journal", path + "-journal.applied") != 0 || !SyncDir(path))
    throw EngineError("The journal was applied, but cannot be moved away: " + std::string(std::strerror(errno)));
}

}  // namespace lark::engine::container
