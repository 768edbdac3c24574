// Memo and BLOB values: the header list (".bif", kept in memory and written
// compressed as one block) and the block data file (".bdf").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/src/crypto/record_cipher.h"
#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/table_format.h"

namespace lark::engine {

class BlobFile {
 public:
  struct Run {
    uint32_t first = 0, count = 0;
  };
  struct Header {
    uint32_t stored = 0, plain = 0;
    std::string check;
    std::vector<Run> runs;
  };

  // Empty lists for `perRecord` BLOB fields per record.
  void Init(uint32_t blockSize, uint32_t perRecord, uint32_t records);
  // Loads a ".bif" image; false when it cannot be decompressed or is damaged.
  bool Load(const Bytes& file, uint32_t records);
  Bytes Encode() const;

  uint32_t blockSize() const { return blockSize_; }
  uint32_t perRecord() const { return perRecord_; }
  uint32_t records() const { return records_; }
  const Header& At(uint32_t rec, int blobNo) const { return headers_[size_t(rec) * perRecord_ + blobNo]; }

  // Appends empty headers for a new record.
  void AppendRecord();
  // Frees the record's values, moves the last record's headers into `rec` and
  // drops the last record.
  void DeleteRecord(uint32_t rec);
  void Clear();

  // Replaces a value (empty = null). Blocks are written straight to `bdf`.
  void Write(InnerFile& bdf, uint32_t rec, int blobNo, const std::string& value, int level, RecordCipher* cipher);
  // Reads a value; throws on a damaged value.
  std::string Read(InnerFile& bdf, uint32_t rec, int blobNo, bool compressed, RecordCipher* cipher) const;
  const std::vector<Run>& freeRuns() const { return free_; }
  // Runs freed since the header list was last written stay unused until it
  // has been written again (call this then): a crash must not find the last
  // written list pointing at blocks that new values have overwritten.
  void SettleFreed();

 private:
  void Free(Header& h);
  std::vector<Run> Allocate(uint32_t blocks, uint64_t bdfBlocks);

  uint32_t blockSize_ = 512, perRecord_ = 0, records_ = 0;
  std::vector<Header> headers_;
  std::vector<Run> free_;
  std::vector<Run> freed_;  // not reusable before the next SettleFreed()
  uint32_t endBlock_ = 0;  // first block past every used or free run
};

}  // namespace lark::engine
