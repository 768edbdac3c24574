// The records of one open table: read from the data file a chunk at a time on
// first use, changed in memory, and written back behind the changes from a
// log of the positions changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/src/crypto/table_cipher.h"
#include "engine/src/filter/record_source.h"
#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/table_format.h"

namespace lark::engine {

class RecordStore {
 public:
  // `layout` is the table's, kept up to date by its owner.
  explicit RecordStore(const TableLayout& layout) : l_(layout) {}

  // Reads records from `dat` (which holds `fileRecords` of them), decrypted
  // with `cipher` when it is not null; room for as many records.
  void Attach(InnerFile* dat, const TableCipher* cipher, uint32_t fileRecords);
  // The data file is closed: nothing more is read from it.
  void Detach() { dat_ = nullptr; }

  const uint8_t* Record(RecNo r) const {
    const uint8_t* c = chunks_[r / kChunkRecords];
    return (c ? c : LoadChunk(r / kChunkRecords)) + size_t(r % kChunkRecords) * l_.recordSize;
  }
  uint8_t* MutableRecord(RecNo r) { return const_cast<uint8_t*>(Record(r)); }
  // Room for `records` records (new ones read as zero bytes).
  void Reserve(uint32_t records);
  // Forgets every record and the log (the table was emptied).
  void Clear();

  // The write-behind log.
  void Log(RecNo rec);
  bool LogEmpty() const { return log_.empty(); }
  // Whether the log is large or old enough to be written now.
  bool LogDue() const;
  // Writes the logged records below `recordCount` to the data file, which
  // holds `recordCount` records from then on; true when there were any.
  bool WriteLogged(uint32_t recordCount);

 private:
  static constexpr uint32_t kChunkRecords = 8;
  static constexpr size_t kReadAhead = 16;  // chunks read at once on a walk
  const uint8_t* LoadChunk(size_t chunk) const;

  const TableLayout& l_;
  InnerFile* dat_ = nullptr;
  const TableCipher* cipher_ = nullptr;
  mutable std::vector<uint8_t*> chunks_;  // into slabs_; null: not read yet
  mutable std::vector<std::unique_ptr<uint8_t[]>> slabs_;
  Bytes stage_;  // records on their way to the data file
  uint32_t fileRecords_ = 0;  // records the data file holds
  std::vector<RecNo> log_;
  size_t logBytes_ = 0, logLimit_ = 0;
  std::chrono::steady_clock::time_point logOldest_;
};

}  // namespace lark::engine
