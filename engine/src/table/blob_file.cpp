/*
 * Holds the header list of a blob data file: for each record a fixed number of blob slots, each
 * naming the runs of blocks that hold its stored bytes, plus a list of free runs. Load and Encode
 * convert this list from and to a zlib-compressed image prefixed with its plain size. Write frees
 * a slot, then writes the compressed and optionally encrypted value into newly allocated blocks;
 * Read gathers the runs back and checks them. Freed runs wait in freed_ until SettleFreed, because
 * Allocate takes only from free_.
 */
#include "engine/src/table/blob_file.h"

#include <algorithm>
#include <cstring>

#include "engine/src/crypto/compression.h"
#include "engine/src/errors.h"

namespace lark::engine {

namespace {
// The image header holds block size, free-run count, slots per record, record count and an 8-byte
// version. Each blob header holds run count, run-table offset, stored and plain sizes and a
// 16-byte check text.
constexpr size_t kImageHeader = 24;
constexpr size_t kBlobHeader = 32;
}  // namespace

void BlobFile::Init(uint32_t blockSize, uint32_t perRecord, uint32_t records) {
  blockSize_ = blockSize ? blockSize : 512;
  perRecord_ = perRecord;
  records_ = records;
  headers_.assign(size_t(records) * perRecord, Header{});
  free_.clear();
  endBlock_ = 0;
}

bool BlobFile::Load(const Bytes& file, uint32_t records) {
  if (file.size() < 4) return false;
  const uint32_t plainSize = GetU32(file.data());
  Bytes img;
  if (!ZlibDecompress(file.data() + 4, file.size() - 4, plainSize, img)) return false;
  if (img.size() < kImageHeader) return false;
  const uint8_t* p = img.data();
  blockSize_ = GetU32(p);
  const uint32_t f = GetU32(p + 4);
  perRecord_ = GetU32(p + 8);
  const uint32_t r = GetU32(p + 12);
  // A zero block size or more than 4096 slots per record marks a damaged image.
  if (blockSize_ == 0 || perRecord_ > 4096) return false;
  // A header list for fewer records than the data file: missing ones are empty.
  records_ = records;
  headers_.assign(size_t(records) * perRecord_, Header{});
  const size_t n = size_t(r) * perRecord_;
  if (kImageHeader + n * kBlobHeader > img.size()) return false;
  endBlock_ = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* h = p + kImageHeader + i * kBlobHeader;
    Header hd;
    const uint32_t runs = GetU32(h), pos = GetU32(h + 4);
    hd.stored = GetU32(h + 8);
    hd.plain = GetU32(h + 12);
    hd.check = GetLPText(h + 16, 16);
    if (runs > 0) {
      // Each run table must lie wholly inside the image.
      if (runs > img.size() / 8 || size_t(pos) + size_t(runs) * 8 > img.size()) return false;
      for (uint32_t k = 0; k < runs; ++k) {
        Run ru{GetU32(p + pos + 8 * k), GetU32(p + pos + 8 * k + 4)};
        // endBlock_ ends up one past the highest block named by any run, used or free.
        endBlock_ = std::max<uint32_t>(endBlock_, ru.first + ru.count);
        hd.runs.push_back(ru);
      }
    }
    // i / perRecord_ is the record number. Headers of records past `records` are read and
    // bounds-checked, but then dropped.
    if (i / perRecord_ < records) headers_[i] = std::move(hd);
  }
  if (size_t(f) * 8 > img.size() - kImageHeader) return false;
  free_.clear();
  freed_.clear();
  // Free runs are the last f * 8 bytes of the image, after every run table.
  const uint8_t* fr = p + img.size() - size_t(f) * 8;
  for (uint32_t k = 0; k < f; ++k) {
    Run ru{GetU32(fr + 8 * k), GetU32(fr + 8 * k + 4)};
    endBlock_ = std::max<uint32_t>(endBlock_, ru.first + ru.count);
    free_.push_back(ru);
  }
  return true;
}

Bytes BlobFile::Encode() const {
  const size_t n = size_t(records_) * perRecord_;
  size_t runsTotal = 0;
  for (auto& h : headers_) runsTotal += h.stored > 0 ? h.runs.size() : 0;
  const bool empty = records_ == 0;
  // Runs in freed_ are written as plain free runs, so after a reload they can be reused. An image
  // for zero records keeps no free runs.
  const size_t freeCount = empty ? 0 : free_.size() + freed_.size();
  Bytes img(kImageHeader + n * kBlobHeader + runsTotal * 8 + freeCount * 8, 0);
  uint8_t* p = img.data();
  PutU32(p, blockSize_);
  PutU32(p + 4, static_cast<uint32_t>(freeCount));
  PutU32(p + 8, perRecord_);
  PutU32(p + 12, records_);
  PutF64(p + 16, kTableVersion);
  size_t runAt = kImageHeader + n * kBlobHeader;
  for (size_t i = 0; i < n; ++i) {
    const Header& hd = headers_[i];
    uint8_t* h = p + kImageHeader + i * kBlobHeader;
    // An empty slot stays as 32 zero bytes and takes no run-table space.
    if (hd.stored == 0) continue;
    PutU32(h, static_cast<uint32_t>(hd.runs.size()));
    PutU32(h + 4, static_cast<uint32_t>(runAt));
    PutU32(h + 8, hd.stored);
    PutU32(h + 12, hd.plain);
    PutLPText(h + 16, 16, hd.check);
    for (auto& ru : hd.runs) {
      PutU32(p + runAt, ru.first);
      PutU32(p + runAt + 4, ru.count);
      runAt += 8;
    }
  }
  for (size_t k = 0; k < freeCount; ++k) {
    const Run& ru = k < free_.size() ? free_[k] : freed_[k - free_.size()];
    PutU32(p + runAt, ru.first);
    PutU32(p + runAt + 4, ru.count);
    runAt += 8;
  }
  Bytes z = ZlibCompress(img.data(), img.size(), 1);
  Bytes out(4 + z.size());
  PutU32(out.data(), static_cast<uint32_t>(img.size()));
  std::memcpy(out.data() + 4, z.data(), z.size());
  return out;
}

void BlobFile::AppendRecord() {
  headers_.resize(headers_.size() + perRecord_);
  ++records_;
}

void BlobFile::Free(Header& h) {
  for (auto& r : h.runs)
    if (r.count) freed_.push_back(r);
  h = Header{};
}

void BlobFile::SettleFreed() {
  free_.insert(free_.end(), freed_.begin(), freed_.end());
  freed_.clear();
}

void BlobFile::DeleteRecord(uint32_t rec) {
  for (uint32_t b = 0; b < perRecord_; ++b) Free(headers_[size_t(rec) * perRecord_ + b]);
  // Moves the last record's slots into the deleted one, so the last record takes number rec. rec
  // must be below records_.
  const uint32_t last = records_ - 1;
  if (rec != last)
    for (uint32_t b = 0; b < perRecord_; ++b)
      headers_[size_t(rec) * perRecord_ + b] = std::move(headers_[size_t(last) * perRecord_ + b]);
  headers_.resize(size_t(last) * perRecord_);
  --records_;
}

void BlobFile::Clear() {
  headers_.clear();
  free_.clear();
  freed_.clear();
  records_ = 0;
  endBlock_ = 0;
}

std::vector<BlobFile::Run> BlobFile::Allocate(uint32_t blocks, uint64_t bdfBlocks) {
  std::vector<Run> got;
  // Free runs are reused first, from the end of the list.
  while (blocks > 0 && !free_.empty()) {
    Run& r = free_.back();
    // Example: with last free run {100, 5}, asking for 3 blocks gives {100, 3} and leaves {103,
    // 2}. Asking for 8 takes all five and goes on to the next run.
    if (r.count > blocks) {
      got.push_back({r.first, blocks});
      r.first += blocks;
      r.count -= blocks;
      blocks = 0;
    } else {
      got.push_back(r);
      blocks -= r.count;
      free_.pop_back();
    }
  }
  if (blocks > 0) {
    // New blocks start past every block a run names and past the data file's current end.
    uint32_t start = std::max<uint32_t>(endBlock_, static_cast<uint32_t>(bdfBlocks));
    got.push_back({start, blocks});
    endBlock_ = start + blocks;
  }
  return got;
}

void BlobFile::Write(InnerFile& bdf, uint32_t rec, int blobNo, const std::string& value, int level,
                     RecordCipher* cipher) {
  Header& h = headers_[size_t(rec) * perRecord_ + blobNo];
  // The old runs go to freed_, so this write never reuses the blocks it replaces.
  Free(h);
  if (value.empty()) return;
  const auto* src = reinterpret_cast<const uint8_t*>(value.data());
  // Levels 1, 2 and 3 or more map to zlib levels 1, 6 and 9; level 0 stores the value as is.
  Bytes data = level > 0 ? ZlibCompress(src, value.size(), level == 1 ? 1 : level == 2 ? 6 : 9)
                         : Bytes(src, src + value.size());
  // Only the stored bytes are encrypted, before padding. This matches Read, which cuts to h.stored
  // before decrypting.
  if (cipher) cipher->Encrypt(data.data(), data.size());
  h.plain = static_cast<uint32_t>(value.size());
  h.stored = static_cast<uint32_t>(data.size());
  h.check = CheckText(src, value.size());
  // Rounds up to whole blocks: 1300 stored bytes with 512-byte blocks take 3 blocks, or 1536 bytes
  // with zero padding.
  const uint32_t blocks = static_cast<uint32_t>((data.size() + blockSize_ - 1) / blockSize_);
  data.resize(size_t(blocks) * blockSize_, 0);
  h.runs = Allocate(blocks, (bdf.size() + blockSize_ - 1) / blockSize_);
  size_t at = 0;
  for (auto& r : h.runs) {
    bdf.write(uint64_t(r.first) * blockSize_, data.data() + at, size_t(r.count) * blockSize_);
    at += size_t(r.count) * blockSize_;
  }
}

// `compressed` must match whether the value was written with a level above 0, because the header
// does not record it.
std::string BlobFile::Read(InnerFile& bdf, uint32_t rec, int blobNo, bool compressed, RecordCipher* cipher) const {
  const Header& h = headers_[size_t(rec) * perRecord_ + blobNo];
  if (h.stored == 0) return {};
  // Runs that point past the data file mean a damaged header list.
  uint64_t blocks = 0;
  for (auto& r : h.runs) blocks += r.count;
  if (blocks * blockSize_ > bdf.size() || blocks * blockSize_ < h.stored)
    throw EngineError("Error in TTblDataManager.ReadBLOBValue - crc error");
  Bytes data;
  for (auto& r : h.runs) {
    size_t at = data.size();
    data.resize(at + size_t(r.count) * blockSize_);
    if (bdf.read(uint64_t(r.first) * blockSize_, data.data() + at, size_t(r.count) * blockSize_) !=
        size_t(r.count) * blockSize_)
      throw EngineError("Error in TTblDataManager.ReadBLOBValue - crc error");
  }
  if (data.size() < h.stored) throw EngineError("Error in TTblDataManager.ReadBLOBValue - crc error");
  data.resize(h.stored);
  if (cipher) cipher->Decrypt(data.data(), data.size());
  Bytes plain;
  if (compressed) {
    if (!ZlibDecompress(data.data(), data.size(), h.plain, plain))
      throw EngineError("Error in TTblDataManager.ReadBLOBValue - crc error");
  } else {
    plain.swap(data);
  }
  // Length and check text are compared over the plain value, as Write computed them.
  if (plain.size() != h.plain || CheckText(plain.data(), plain.size()) != h.check)
    throw EngineError("Error in TTblDataManager.ReadBLOBValue - crc error");
  return std::string(plain.begin(), plain.end());
}

}  // namespace lark::engine
