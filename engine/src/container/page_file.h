// The page layer of the container: the part header, the 256-byte container
// header in page 0, checked and (optionally) encrypted pages, a page cache,
// and the journal (journal.h) that keeps the file whole after a crash.
// page_file.cpp reads and writes the layout below; journal_writer.cpp writes
// the journal. The space maps and the directory are in container.h.
//
// Layout of a container file (little-endian; offsets in bytes):
//
//   Part header, 280 bytes (kPartHeaderSize). It need not start the file: an
//   open takes the first "AAMV" in it for the start of the part header (the
//   whole magic must follow), and leaves whatever comes before alone.
//     0   "AAMVHFSS"
//     8   largest part size (i64): the most the file may grow to, part
//         header included; never below 380 (kMinPartSize). New files get
//         4294967295 on a vfat volume, else 2^63 - 2.
//     16  zero to the end (264 bytes); anything else names a continuation
//         part, which this program never writes and refuses to open.
//
//   Pages follow the part header: page n starts at (start of the part
//   header) + 280 + n * page size. A page past the end of the file does not
//   load.
//
//   Page 0 is the container header, 256 bytes (kHeaderSize) at the start of
//   page 0, never enciphered and with no page header; the rest of page 0 is
//   zero. Fields (offsets in format.h, namespace hdr):
//     0   "AASFSSGN"
//     8   checksum (u32): XOR of the 32-bit words at 12 .. 255
//     12  version (f32): 2.7 when written here; 2.6 is read too
//     16  page size (i32): 544 .. 1 MiB, a multiple of 4; 544 compact,
//         4096 normal, 8192 large
//     20  extent size (i32): pages per extent, 1 .. 4096; 2, 8, 16 by mode
//     24  first mapped page (i32): always 1
//     28  GAM pages (i32), the same number of SGAM pages
//     32  PFS pages (i32)
//     36  directory pages (i32)     40  first directory page (i32)
//     44  directory items (i32), free ones included
//     48  page count (i32): one past the highest page ever handed out
//     52  master key enciphered under the password, 32 bytes
//     116 key check (u32)
//     120 unused, 104 bytes
//     224 1 when the pages are enciphered, else 0 (u8); 225 unused, 7 bytes
//     232 journal stamp (u64, kJournalStampAt): the salt of the journal
//         that last wrote this header, by which a journal recognises the
//         state of the file it was written on (journal.h); zero in a new file
//     240 latest group (kLastGroupAt): epoch (u64) and number (u64) of
//         the last group commit the file took part in (commit_log.h);
//         zero before its first
//   Unused bytes are zero in the files written here; the checksum covers
//   them all the same.
//   Without a password, bytes 52 .. 119 are zero. A wrong password or any
//   field out of range refuses the open with one message.
//
//   Every other page: a 32-byte page header (kPageHeaderSize), then the data
//   area of page size - 32 bytes.
//     0   next page (i32): the following page of a directory or map chain,
//         -1 at its end and on every other page
//     4   checksum (u32) of the data area as stored (after enciphering):
//         the XOR of its 32-bit words when byte 10 is 0; with byte 10 at 1,
//         CRC-16/ARC in the low 16 bits (read, never written)
//     8   kind (u8): 1 directory, 2 GAM, 3 SGAM, 4 PFS, 5 map, 6 data
//     9   1 when the data area is enciphered, else 0 (u8)
//     10  checksum kind (u8), above
//     11  zero (21 bytes)
//   A page that fails its checksum, has another kind than expected or is
//   enciphered in a file without a key does not load.
//
// A writer holds an exclusive flock on the file for as long as it has it
// open; commits go to the journal, and the file itself is written only by a
// checkpoint, under an exclusive lock on the lock byte. A reader in another
// process takes that lock shared, copies the file and the journal's committed
// pages into memory and lets go: it sees the last commit, never writes, and
// never holds up the writer for longer than the copy takes.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/src/container/container_store.h"
#include "engine/src/container/file_io.h"
#include "engine/src/container/format.h"
#include "engine/src/container/journal.h"
#include "engine/src/crypto/cipher.h"
#include "engine/src/errors.h"

namespace lark::engine::container {

class CommitLog;

// Raised for failures of the part header, the container header and the
// password: the connection reports them all with one message.
class ContainerOpenError : public EngineError {
 public:
  using EngineError::EngineError;
};

// Test seam: dirty bytes kept in memory before they are written out early.
void SetSpillBytesForTests(size_t bytes);
// Test seam: journal bytes that start a checkpoint.
void SetCheckpointBytesForTests(uint64_t bytes);

uint32_t HeaderChecksum(const uint8_t* header);
void PageSizes(DatabaseFileMode mode, int32_t& pageSize, int32_t& extentSize);
// The largest part size for a new container in the directory of path.
int64_t LargestPartSize(const std::string& path);
// Writes a new container file (part header and page 0 only); refuses to
// replace one.
void WriteNewContainer(const std::string& path, int32_t pageSize, int32_t extentSize,
                       const std::string& password, int64_t largestPartSize);

// Makes a rename or an unlink in the directory of path durable.
void SyncDirectoryOf(const std::string& path);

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
  // deals with a journal left beside it, reads the part header and the
  // container header and checks the password. Only a missing file reads as
  // "not found"; anything else that keeps it from being opened is an error
  // naming the file and the reason, and nothing is written or waited on.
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

  // Appends every change to the journal as one commit; with `sync` it is
  // durable on return. Throws EngineError naming the journal and the
  // system's reason; after a failed commit the file refuses every further
  // commit, and its owner must abandon it (what reached the journal without
  // a commit never counts).
  void commit(bool sync = false);
  // A group commit's part (commit_log.h): every change to the journal,
  // ending in the group's frame, synced; it counts once the group is
  // recorded in `log`, which groupRecorded then tells this file. The file
  // keeps the log until it is closed, so that the log is never begun afresh
  // while this journal may still hold a part. Readers that copy several
  // files at once (CopyCommitted) are held off from the part's first frame
  // until the group is recorded.
  void prepareGroup(const GroupId& group, std::shared_ptr<CommitLog> log);
  // Makes the part durable; the parts of several files may be synced at
  // once, each file on its own thread.
  void syncPrepared();
  void groupRecorded();
  // Whether there is anything a commit would write.
  bool pendingChanges() const;
  // Lets go of the file without writing another byte: the journal keeps
  // what was committed, and the next open copies that in.
  void abandon();
  bool failed() const { return failed_; }
  // What failed after a commit counted (its copy into the file), once.
  std::string takeLateFailure() { return std::move(lateFailure_); }
  // Copies the journal's commits into the file and empties the journal.
  void checkpoint();
  // Writes dirty pages early (to the journal, not yet committed) when the
  // cache holds many of them.
  void spillIfLarge();
  // Drops clean pages when the cache is large.
  void trimCache();

  int64_t largestPartSize() const { return largestPartSize_; }

  // Copies database files into destDir as their last commits left them (a
  // file and the committed part of its journal: the copy needs none), all
  // at one moment between two group commits. Encrypted pages are copied as
  // they are stored. Throws naming the file; a copy cut short leaves no file
  // under its final name.
  static void CopyCommitted(const std::vector<std::string>& paths, const std::string& password,
                            const std::string& destDir);

  // For a journal that an open refused: what it holds and whether it fits
  // the file as it is, in a few lines of text.
  static std::string DescribeJournal(const std::string& path);
  // Copies the journal's committed changes into the file whatever the file's
  // state, after keeping the file as it was in "<path>.before-journal"; the
  // journal is then moved to "<path>-journal.applied". Only on a user's
  // explicit request: applied to another state of the file it damages it,
  // which is why the file is kept first.
  static void ForceApplyJournal(const std::string& path);

 private:
  void openFile(bool forceReadOnly);
  void takeSnapshot();
  void findPartHeader();
  void readContainerHeader(const std::string& password);
  // Raw bytes of the database file as it is (no journal).
  size_t readFileBytes(uint64_t off, uint8_t* dst, size_t n);
  bool readRawAt(uint64_t off, uint8_t* dst, size_t n);
  void readRaw(int32_t page, uint8_t* dst);
  // The stored form of several cached pages at once, each into its raw page.
  void encodePages(const std::vector<int32_t>& pages, const std::vector<uint8_t*>& raws);
  bool decodePage(const uint8_t* raw, CachedPage& p) const;
  void lockFile(short type);
  // Judges a journal found at open; throws when it must not be used.
  bool journalApplies(const JournalScan& scan, const uint8_t* fileHeader, const struct stat& st) const;
  void recoverFromJournal(int journalFd, const JournalScan& scan);
  void beginJournal();
  // commit: 0 frames of a commit under way, 1 a commit, 2 a group's part.
  void appendFrames(uint32_t commit, const GroupId* group = nullptr);
  void syncJournal();
  // After a commit: a checkpoint once the journal holds enough.
  void checkpointIfLarge();
  [[noreturn]] void failJournal(const std::string& what, int err);
  JournalScan scanJournal(uint64_t size, const JournalRead& read) const;
  void copyIntoFile(int journalFd, const std::unordered_map<int32_t, uint64_t>& pages, uint32_t frames,
                    uint64_t salt, uint64_t fileSize, uint64_t markAt);
  void markDirty(int32_t page, CachedPage& p) {
    if (p.dirty) return;
    p.dirty = true;
    ++dirtyCount_;
    dirtyPages_.push_back(page);
  }

  std::string path_;
  std::string journalPath_;
  int fd_ = -1;
  bool readOnly_ = false;
  uint64_t dataOffset_ = 0;
  int64_t largestPartSize_ = 0;
  int32_t pageSize_ = 0;
  int32_t extentSize_ = 0;
  uint64_t fileSize_ = 0;  // logical: as of the last commit plus what was reserved since
  uint64_t diskSize_ = 0;  // of the file itself
  uint8_t header_[kHeaderSize] = {};
  uint8_t diskHeader_[kHeaderSize] = {};  // the header as the file holds it
  bool headerDirty_ = false;
  std::unique_ptr<BufferCipher> cipher_;
  std::unordered_map<int32_t, CachedPage> cache_;
  std::vector<Bytes> spare_;  // page buffers let go by trimCache
  void takeSpare(CachedPage& p);
  Bytes rawBuf_, frameBuf_;  // reused: page reads, journal frames
  size_t dirtyCount_ = 0;
  // Pages made dirty since the last frames were written, so that a commit
  // need not look through the whole cache; may name pages dropped since.
  std::vector<int32_t> dirtyPages_;
  int64_t pendingCut_ = -1;
  bool failed_ = false;
  std::string lateFailure_;
  int failedErr_ = EIO;  // why, told again by every later commit
  bool prepared_ = false;  // a group's part is in the journal, not yet recorded
  bool groupLocked_ = false;
  std::shared_ptr<CommitLog> groupLog_;  // of the groups this journal took part in

  // A reader's copy of the file as of the last commit.
  bool snapshotMode_ = false;
  Bytes snapshot_;

  // The writer's journal.
  int journalFd_ = -1;
  JournalBase journalBase_;
  uint64_t journalEnd_ = 0;  // 0: no journal begun since the last checkpoint
  uint64_t journalStarted_ = 0;  // journal bytes whose writing out was started
  bool journalReusable_ = false;  // the open journal file is all in the database
  uint32_t chain_ = 0;
  uint32_t frames_ = 0, committedFrames_ = 0;
  // Page -> offset of its latest image in the journal (uncommitted ones too).
  std::unordered_map<int32_t, uint64_t> journalPages_;
};

}  // namespace lark::engine::container
