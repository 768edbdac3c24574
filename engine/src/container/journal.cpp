/*
 * Encodes and decodes the journal's header slots, checkpoint mark and frame headers, and scans a
 * journal for its committed page images. ScanJournal reads the header slots through the caller's
 * read function and keeps the valid one with the higher sequence. It then walks the frames,
 * chaining CRC-32 from FirstChecksum of the salt, and moves each commit's pending pages into the
 * result only when that commit's last frame is met. A group part counts only if the caller's
 * callback accepts its group. JournalNamesFile compares the chosen header with the database file's
 * current state.
 */
#include "engine/src/container/journal.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace lark::engine::container {

namespace {

constexpr char kMagic[] = "LLWAL003";
constexpr char kUngroupedMagic[] = "LLWAL002";
constexpr char kFirstLayoutMagic[] = "LLWAL001";
constexpr uint64_t kFirstLayoutFramesAt = 512;
constexpr char kMarkMagic[] = "CKPT";
// kFirstLayoutCrcAt equals kSequenceAt because the first layout has no sequence field; its CRC
// sits where the sequence now is.
constexpr size_t kNameAt = 312, kNameSpace = 56, kSequenceAt = 368, kCrcAt = 376, kFirstLayoutCrcAt = 368;

uint32_t Crc(uint32_t crc, const uint8_t* d, size_t n) {
  return static_cast<uint32_t>(::crc32(crc, d, static_cast<uInt>(n)));
}

// On n == 0 this returns true, so a slot that was never read counts as zero.
bool AllZero(const uint8_t* d, size_t n) {
  return std::all_of(d, d + n, [](uint8_t b) { return b == 0; });
}

}  // namespace

void EncodeJournalHeader(const JournalBase& b, uint8_t out[kJournalHeaderSize]) {
  // Zeroing first makes the reserved bytes and the name padding fixed, so the CRC over bytes
  // 0..375 depends only on the fields.
  std::memset(out, 0, kJournalHeaderSize);
  std::memcpy(out, kMagic, 8);
  PutI32(out + 8, b.pageSize);
  PutI64(out + 16, int64_t(b.dataOffset));
  PutI64(out + 24, int64_t(b.fileSize));
  PutI64(out + 32, b.mtimeSec);
  PutI64(out + 40, b.mtimeNsec);
  PutI64(out + 48, int64_t(b.salt));
  std::memcpy(out + 56, b.header, kHeaderSize);
  // At most 55 bytes are copied, so the name field always keeps a trailing zero and longer names
  // are cut.
  std::memcpy(out + kNameAt, b.databaseName.data(), std::min(b.databaseName.size(), kNameSpace - 1));
  PutI64(out + kSequenceAt, int64_t(b.sequence));
  PutU32(out + kCrcAt, Crc(0, out, kCrcAt));
}

bool DecodeJournalHeader(const uint8_t in[kJournalHeaderSize], int slot, JournalBase& b) {
  // The first layout is recognised only in slot 0; a slot 1 starting "LLWAL001" fails the magic
  // check below.
  const bool firstLayout = slot == 0 && std::memcmp(in, kFirstLayoutMagic, 8) == 0;
  if (firstLayout) {
    if (GetU32(in + kFirstLayoutCrcAt) != Crc(0, in, kFirstLayoutCrcAt)) return false;
    b.sequence = 0;
    b.framesAt = kFirstLayoutFramesAt;
  } else {
    const bool current = std::memcmp(in, kMagic, 8) == 0;
    if ((!current && std::memcmp(in, kUngroupedMagic, 8) != 0) || GetU32(in + kCrcAt) != Crc(0, in, kCrcAt))
      return false;
    b.stamped = current;
    b.sequence = uint64_t(GetI64(in + kSequenceAt));
    b.framesAt = kFramesAt;
  }
  b.wholePageHeader = firstLayout;
  b.slot = slot;
  b.pageSize = GetI32(in + 8);
  // Negative offsets and sizes are rejected here, so the uint64_t casts below cannot wrap.
  if (b.pageSize < 544 || b.pageSize > kMaxPageSize || GetI64(in + 16) < 0 || GetI64(in + 24) < 0) return false;
  b.dataOffset = uint64_t(GetI64(in + 16));
  b.fileSize = uint64_t(GetI64(in + 24));
  b.mtimeSec = GetI64(in + 32);
  b.mtimeNsec = GetI64(in + 40);
  b.salt = uint64_t(GetI64(in + 48));
  std::memcpy(b.header, in + 56, kHeaderSize);
  const char* name = reinterpret_cast<const char*>(in + kNameAt);
  // strnlen stops at 56 bytes even when no zero terminates the field.
  b.databaseName.assign(name, strnlen(name, kNameSpace));
  return true;
}

void EncodeCheckpointMark(uint32_t frames, uint64_t salt, uint8_t out[kCheckpointMarkSize]) {
  std::memcpy(out, kMarkMagic, 4);
  PutU32(out + 4, frames);
  // Only the salt's low word is stored, and ScanJournal matches the mark against that word.
  PutU32(out + 8, uint32_t(salt));
  PutU32(out + 12, Crc(0, out, 12));
}

uint32_t FirstChecksum(uint64_t salt) { return uint32_t(salt) ^ 0x5A17C0DEu; }

uint32_t EncodeFrame(uint8_t h[kFrameHeaderSize], int32_t page, uint32_t commit, uint64_t fileSize,
                     uint64_t salt, uint32_t previous, const uint8_t* image, size_t imageSize) {
  std::memset(h, 0, kFrameHeaderSize);
  PutI32(h, page);
  PutU32(h + 4, commit);
  // Only a commit frame carries the file size; other frames store zero there, and the checksum
  // covers that zero too.
  PutI64(h + 8, commit ? int64_t(fileSize) : 0);
  PutI64(h + 16, int64_t(salt));
  // The chain covers header bytes 0..23 and the image; bytes 24..31, which hold this checksum, are
  // outside it.
  const uint32_t sum = Crc(Crc(previous, h, 24), image, imageSize);
  PutU32(h + 24, sum);
  return sum;
}

bool JournalNamesFile(const JournalScan& scan, uint64_t dataOffset, const uint8_t* fileHeader, uint64_t fileSize,
                      int64_t mtimeSec, int64_t mtimeNsec) {
  const JournalBase& b = scan.base;
  // The key block never changes in a database's life, and a checkpoint cut
  // short leaves it whole: it names the database.
  const bool sameDatabase = b.dataOffset == dataOffset &&
                            std::memcmp(b.header + hdr::kKey, fileHeader + hdr::kKey, hdr::kKeyCheck + 4 - hdr::kKey) == 0 &&
                            GetI32(b.header + hdr::kPageSize) == b.pageSize;
  // Until a checkpoint begins the file is not touched at all. Its header
  // names its state by the stamp of the journal that last wrote it, so a
  // byte-exact copy of the file keeps its journal; journals of the layout
  // before the stamp also need the modification time they began with.
  const bool untouched = std::memcmp(b.header, fileHeader, kHeaderSize) == 0 && fileSize == b.fileSize &&
                         (b.stamped || (mtimeSec == b.mtimeSec && mtimeNsec == b.mtimeNsec));
  // Once a checkpoint mark exists the file may already be partly overwritten, so only sameDatabase
  // is required then.
  return sameDatabase && (scan.checkpointFrames != 0 || untouched);
}

JournalScan ScanJournal(uint64_t size, const JournalRead& read, const GroupRecorded& recorded) {
  JournalScan s;
  if (size == 0) return s;
  // The valid slot with the higher sequence; a journal of the first layout
  // has slot 0 only.
  uint8_t h[2][kJournalHeaderSize] = {};
  size_t got[2] = {read(0, h[0], kJournalHeaderSize), 0};
  JournalBase slots[2];
  bool valid[2] = {got[0] == kJournalHeaderSize && DecodeJournalHeader(h[0], 0, slots[0]), false};
  // A valid first-layout header in slot 0 means slot 1 is never read.
  if (!(valid[0] && slots[0].wholePageHeader)) {
    got[1] = read(kHeaderSlotSize, h[1], kJournalHeaderSize);
    valid[1] = got[1] == kJournalHeaderSize && DecodeJournalHeader(h[1], 1, slots[1]);
  }
  if (!valid[0] && !valid[1]) {
    // A header cut by a crash while the journal was begun holds nothing that
    // reached the database; anything else is damage we cannot judge.
    const bool torn = got[0] < kJournalHeaderSize || (AllZero(h[0], got[0]) && AllZero(h[1], got[1]));
    s.kind = torn ? JournalScan::kTorn : JournalScan::kDamaged;
    return s;
  }
  // Equal sequences pick slot 1; for example, slot 0 at sequence 3 and slot 1 at 4 give slot 1.
  s.base = valid[0] && (!valid[1] || slots[0].sequence > slots[1].sequence) ? slots[0] : slots[1];
  s.kind = JournalScan::kValid;
  uint8_t mark[kCheckpointMarkSize];
  // A mark whose salt word differs belongs to an earlier journal in this slot and is ignored,
  // leaving checkpointFrames 0.
  if (read(s.base.markAt(), mark, sizeof mark) == sizeof mark && std::memcmp(mark, kMarkMagic, 4) == 0 &&
      GetU32(mark + 12) == Crc(0, mark, 12) && GetU32(mark + 8) == uint32_t(s.base.salt))
    s.checkpointFrames = GetU32(mark + 4);

  std::vector<uint8_t> frame(kFrameHeaderSize + size_t(s.base.pageSize));
  std::unordered_map<int32_t, uint64_t> pending;
  uint32_t chain = FirstChecksum(s.base.salt), frames = 0;
  // Set before the loop so that a journal with no commit reports the first checksum.
  s.chain = chain;
  GroupId group;
  bool groupInCommit = false;
  // The scan ends at the first frame that is short, carries another salt, has a bad page number,
  // or breaks the chain.
  for (uint64_t off = s.base.framesAt; off + kFrameHeaderSize <= size;) {
    uint8_t* fh = frame.data();
    if (read(off, fh, kFrameHeaderSize) != kFrameHeaderSize) break;
    const int32_t page = GetI32(fh);
    if (uint64_t(GetI64(fh + 16)) != s.base.salt || (page < 0 && page != kGroupFramePage)) break;
    const size_t n = FrameImageSize(s.base, page);
    if (off + kFrameHeaderSize + n > size || read(off + kFrameHeaderSize, fh + kFrameHeaderSize, n) != n) break;
    const uint32_t sum = Crc(Crc(chain, fh, 24), fh + kFrameHeaderSize, n);
    if (sum != GetU32(fh + 24)) break;
    const uint32_t commit = GetU32(fh + 4);
    if (page == kGroupFramePage) {
      if (commit != 0) break;
      group.epoch = uint64_t(GetI64(fh + kFrameHeaderSize));
      group.number = uint64_t(GetI64(fh + kFrameHeaderSize + 8));
      group.parts = GetU32(fh + kFrameHeaderSize + 16);
      groupInCommit = true;
    } else {
      // A commit-2 frame must directly follow a group frame, and a group frame must be followed by
      // one; anything else ends the scan.
      if (commit > 2 || (commit == 2) != groupInCommit) break;
      if (commit == 2 && !(recorded && recorded(group))) {
        s.unrecordedGroup = group;
        // The pending frames of this part are dropped, and nothing after it counts.
        break;
      }
      // A later image of the same page within a commit replaces the earlier offset.
      pending[page] = off + kFrameHeaderSize;
    }
    chain = sum;
    ++frames;
    off += kFrameHeaderSize + n;
    if (commit != 0) {
      s.hasGroups = s.hasGroups || commit == 2;
      if (commit == 2) s.recordedGroups.push_back(group);
      groupInCommit = false;
      // Offsets from this commit replace older ones; for example, page 7 written in commits A and
      // B ends up pointing at B's image.
      for (const auto& [p, at] : pending) s.pages[p] = at;
      pending.clear();
      s.committedFrames = frames;
      s.committedEnd = off;
      s.fileSize = uint64_t(GetI64(fh + 8));
      s.chain = chain;
    }
  }
  return s;
}

}  // namespace lark::engine::container
