/*
 * Holds a table's records in memory as chunks of kChunkRecords records, read from the data file on
 * first touch and decrypted there; anything past the file's end reads as zeros. Changed record
 * numbers go into a log. When LogDue says the log is large or old enough, WriteLogged sorts it,
 * drops repeats and writes contiguous runs back, encrypted, in bounded pieces. Attach must come
 * before any read, because it sizes the chunk table.
 */
#include "engine/src/table/record_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace lark::engine {

namespace {

// A twentieth of the available physical memory, plus one so the limit is never zero, or 64 MiB
// when sysconf reports nothing. Example: 1,000,000 free pages of 4096 bytes give 204,800,001
// bytes.
size_t FreeMemoryLimit() {
  long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 64u << 20;
  return static_cast<size_t>(pages) * static_cast<size_t>(size) / 20 + 1;
}

}  // namespace

void RecordStore::Attach(InnerFile* dat, const TableCipher* cipher, uint32_t fileRecords) {
  dat_ = dat;
  cipher_ = cipher;
  fileRecords_ = fileRecords;
  Reserve(fileRecords);
  logLimit_ = FreeMemoryLimit();
}

const uint8_t* RecordStore::LoadChunk(size_t chunk) const {
  const size_t size = size_t(kChunkRecords) * l_.recordSize;
  const RecNo first = static_cast<RecNo>(chunk * kChunkRecords);
  // Small chunks keep scattered reads (key comparisons while placing a
  // record) short; a walk through neighbouring records reads several at once.
  size_t count = 1;
  // Reads ahead only when the previous chunk is already loaded, as on a forward walk, and only
  // over following unread chunks that start inside the file.
  if (chunk > 0 && chunks_[chunk - 1])
    while (count < kReadAhead && chunk + count < chunks_.size() && !chunks_[chunk + count] &&
           (chunk + count) * kChunkRecords < fileRecords_)
      ++count;
  std::unique_ptr<uint8_t[]> buf(new uint8_t[count * size]);
  size_t got = 0;
  if (first < fileRecords_ && dat_) {
    const size_t n = std::min<size_t>(count * kChunkRecords, fileRecords_ - first) * l_.recordSize;
    got = dat_->read(l_.RecordPos(first), buf.get(), n);
    if (cipher_)
      for (size_t k = 0; k + l_.recordSize <= got; k += l_.recordSize)
        cipher_->DecodeRecord(buf.get() + k, size_t(l_.fieldsSize), size_t(l_.checkOffset));
  }
  // The zeros cover records past the file end and any short read, so records added through Reserve
  // read as zero bytes.
  std::memset(buf.get() + got, 0, count * size - got);
  // These chunks share one slab, which slabs_ owns, so the pointers stay valid until Clear.
  for (size_t k = 0; k < count; ++k) chunks_[chunk + k] = buf.get() + k * size;
  slabs_.push_back(std::move(buf));
  return chunks_[chunk];
}

void RecordStore::Reserve(uint32_t records) {
  const size_t need = (size_t(records) + kChunkRecords - 1) / kChunkRecords;
  // Growing to at least double keeps repeated one-record growth cheap, and the table never
  // shrinks. Example: 17 records need 3 chunks.
  if (chunks_.size() < need) chunks_.resize(std::max(need, chunks_.size() * 2));
}

void RecordStore::Clear() {
  chunks_.clear();
  slabs_.clear();
  fileRecords_ = 0;
  log_.clear();
  logBytes_ = 0;
}

void RecordStore::Log(RecNo rec) {
  if (log_.empty()) logOldest_ = std::chrono::steady_clock::now();
  log_.push_back(rec);
  logBytes_ += l_.recordSize;
}

bool RecordStore::LogDue() const {
  return !log_.empty() && (logBytes_ >= logLimit_ || log_.size() >= 10000 ||
                           std::chrono::steady_clock::now() - logOldest_ > std::chrono::milliseconds(1000));
}

bool RecordStore::WriteLogged(uint32_t recordCount) {
  const bool any = !log_.empty();
  if (any) {
    std::sort(log_.begin(), log_.end());
    log_.erase(std::unique(log_.begin(), log_.end()), log_.end());
    size_t i = 0;
    // The log is sorted, so records at or beyond recordCount come last; the clear below drops them
    // unwritten.
    while (i < log_.size() && log_[i] < recordCount) {
      size_t j = i + 1;
      while (j < log_.size() && log_[j] == log_[j - 1] + 1 && log_[j] < recordCount) ++j;
      const RecNo first = log_[i];
      const RecNo end = first + static_cast<RecNo>(j - i);
      // Records of a run sit in separate chunks: gather them into pieces of
      // bounded size, so that a long run costs few writes.
      const RecNo perPiece = std::max<RecNo>(1, static_cast<RecNo>((256u << 10) / l_.recordSize));
      for (RecNo r = first; r < end;) {
        const RecNo count = std::min<RecNo>(end - r, perPiece);
        const size_t bytes = size_t(count) * l_.recordSize;
        stage_.resize(bytes);
        for (RecNo k = 0; k < count; ++k) {
          uint8_t* dst = stage_.data() + size_t(k) * l_.recordSize;
          std::memcpy(dst, Record(r + k), l_.recordSize);
          if (cipher_) cipher_->EncodeRecord(dst, size_t(l_.fieldsSize), size_t(l_.checkOffset));
        }
        dat_->write(l_.RecordPos(r), stage_.data(), bytes);
        r += count;
      }
      i = j;
    }
    log_.clear();
    logBytes_ = 0;
  }
  fileRecords_ = recordCount;
  return any;
}

}  // namespace lark::engine
