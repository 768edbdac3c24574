// The container's journal "<database>-journal": a write-ahead log of whole
// page images. Commits append to it; the database file itself changes only
// when the journal is copied into it (a checkpoint), so a crash at any moment
// leaves the database file as it was at the last checkpoint plus a journal
// whose complete commits are copied in at the next writable open.
//
// Layout (little-endian):
//
//   0    header slot 0, 512 bytes; 512 header slot 1, the same. A journal
//        begins in slot 0 with slot 1 zero; once its commits are all in the
//        database file, the next journal reuses the file and writes its
//        header into the other slot, so that a header cut short by a crash
//        leaves the previous one readable. The valid slot with the higher
//        sequence is the journal's header. Each slot:
//        0  "LLWAL003" ("LLWAL002" before group frames existed)
//        8  page size (i32)          12  0 (i32)
//        16 data offset (i64): where page 0 starts in the database file
//        24 database file size when the journal began (i64)
//        32 its modification time: seconds (i64), 40 nanoseconds (i64)
//        48 salt (u64): random, new for every journal begun
//        56 the database's 256-byte container header when the journal began
//        312 the database's file name, zero-padded (56 bytes)
//        368 sequence (u64): one more than the other slot's
//        376 CRC-32 of bytes 0..375
//        384 checkpoint mark, 16 bytes, all zero while no checkpoint runs:
//           "CKPT", frames being copied (u32), low word of the salt (u32),
//           CRC-32 of the 12 bytes before it. Written and synced before the
//           first byte of the database file is overwritten.
//   1024 frames, one after another, each 32 bytes of header and one page
//        image; the container header (page 0) is its 256 bytes alone, and a
//        group frame (page -2) has a 32-byte image:
//        0  page number (i32)
//        4  1 on the last frame of a commit, 2 on the last frame of this
//           file's part of a group commit, else 0 (u32)
//        8  for a commit: the database's logical file size after it (i64)
//        16 salt (u64)
//        24 checksum (u32): CRC-32 continued from the previous frame's
//           checksum (the first from the salt's low word) over bytes 0..23
//           and the image
//        28 0 (u32)
//   Frames of an earlier journal may follow the last frame; their salt ends
//   the journal.
//
// A group commit spans several database files of one directory (commit_log.h):
// each file's part ends with a group frame, whose image holds the group's
// epoch (u64) and number (u64), the number of files taking part in it (u32;
// 0 in parts written before it was recorded) and 12 zero bytes, then the header's frame
// marked 2. Such a part counts only once the directory's commit log records
// the group; the first part whose group it does not record ends the journal.
//
// The container header carries, at kJournalStampAt, the salt of the journal
// that last wrote it, so that a journal names the state of its database by
// content: a byte-exact copy of a file keeps its journal, and a file restored
// from another state never takes a journal that was not written on it.
//
// A journal of the first layout ("LLWAL001") is still read: one header at 0
// (CRC-32 at 368 over bytes 0..367, no sequence), its mark at 384, frames
// from 512, and page 0 frames that carry a whole page, the header's 256
// bytes then zeros.
//
// A frame counts only when its salt and checksum chain hold; only frames up
// to the last commit frame are ever copied into the database. The journal
// names its database by the header and file state it began from: while no
// checkpoint runs, the database file must still have exactly that header,
// size and modification time, or the journal belongs to another file (a
// restored backup, say) and is never applied.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/src/container/format.h"

namespace lark::engine::container {

constexpr size_t kJournalHeaderSize = 380;
constexpr size_t kHeaderSlotSize = 512;
constexpr size_t kCheckpointMarkAt = 384;  // within a header slot
constexpr size_t kCheckpointMarkSize = 16;
constexpr uint64_t kFramesAt = 1024;
constexpr size_t kFrameHeaderSize = 32;
constexpr int32_t kGroupFramePage = -2;
constexpr size_t kGroupImageSize = 32;
// In the container header: 8 bytes of the journal salt (see above).
constexpr size_t kJournalStampAt = 232;
// In the container header: the epoch (u64) and number (u64) of the latest
// group commit the file took part in; zero before its first. Set in the
// header frame of every group part, so that the file names it once the part
// is copied in (commit_log.h).
constexpr size_t kLastGroupAt = 240;

// A group commit: its commit log's epoch and its number there.
struct GroupId {
  uint64_t epoch = 0, number = 0;
  uint32_t parts = 0;  // files taking part; 0 when not known
};

struct JournalBase {
  int32_t pageSize = 0;
  uint64_t dataOffset = 0;
  uint64_t fileSize = 0;
  int64_t mtimeSec = 0, mtimeNsec = 0;
  uint64_t salt = 0;
  uint8_t header[kHeaderSize] = {};
  std::string databaseName;
  uint64_t sequence = 0;
  int slot = 0;                  // the header slot it is in
  bool wholePageHeader = false;  // a journal of the first layout
  bool stamped = false;          // the file's header carries the journal stamp
  uint64_t framesAt = kFramesAt;
  uint64_t markAt() const { return uint64_t(slot) * kHeaderSlotSize + kCheckpointMarkAt; }
};

// Bytes of the image in a frame of `page`.
inline size_t FrameImageSize(const JournalBase& base, int32_t page) {
  if (page == kGroupFramePage) return kGroupImageSize;
  return page == 0 && !base.wholePageHeader ? kHeaderSize : size_t(base.pageSize);
}

void EncodeJournalHeader(const JournalBase& base, uint8_t out[kJournalHeaderSize]);
// Reads the header of a slot (`slot` is kept in `base`).
bool DecodeJournalHeader(const uint8_t in[kJournalHeaderSize], int slot, JournalBase& base);
void EncodeCheckpointMark(uint32_t frames, uint64_t salt, uint8_t out[kCheckpointMarkSize]);

// Fills a frame header and returns the checksum that the next frame
// continues from.
// `commit`: 0 within a commit, 1 its last frame, 2 the last frame of a group
// commit's part.
uint32_t EncodeFrame(uint8_t header[kFrameHeaderSize], int32_t page, uint32_t commit, uint64_t fileSize,
                     uint64_t salt, uint32_t previous, const uint8_t* image, size_t imageSize);
uint32_t FirstChecksum(uint64_t salt);

// What a journal holds.
struct JournalScan {
  enum Kind {
    kNone,     // no journal, or an empty one
    kTorn,     // cut before its header was whole: it holds nothing committed
    kDamaged,  // a header that is not whole but not torn either
    kValid,
  };
  Kind kind = kNone;
  JournalBase base;
  uint32_t checkpointFrames = 0;  // from the checkpoint mark; 0 without one
  // Page -> journal offset of its latest committed image.
  std::unordered_map<int32_t, uint64_t> pages;
  uint32_t committedFrames = 0;
  uint64_t committedEnd = kFramesAt;  // journal bytes up to the last commit
  uint64_t fileSize = 0;              // logical database size after the last commit
  uint32_t chain = 0;                 // checksum after the last commit frame
  // The group of a part that ended the journal because the commit log does
  // not record it (its frames are ignored); epoch 0 when none did.
  GroupId unrecordedGroup;
  bool hasGroups = false;  // some counted commit was part of a group
  // The groups whose parts counted, in order.
  std::vector<GroupId> recordedGroups;
};

// Whether a valid journal was written on the database file as it is now
// (its header at dataOffset, its size and modification time), or a
// checkpoint of it was under way; false when the file was replaced or
// restored since.
bool JournalNamesFile(const JournalScan& scan, uint64_t dataOffset, const uint8_t* fileHeader, uint64_t fileSize,
                      int64_t mtimeSec, int64_t mtimeNsec);

// Whether the commit log records a group.
using GroupRecorded = std::function<bool(const GroupId&)>;

// Reads a journal of `size` bytes through `read` (offset, buffer, count;
// returns bytes read).
using JournalRead = std::function<size_t(uint64_t off, uint8_t* dst, size_t n)>;
// Without `recorded`, no group commit counts.
JournalScan ScanJournal(uint64_t size, const JournalRead& read, const GroupRecorded& recorded = {});

}  // namespace lark::engine::container
