// Byte layout of the table files: the data file header with its field
// headers, record images, the index file and check texts. Pure encoding and
// decoding; no file access here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/src/bytes.h"
#include "engine/src/crypto/cipher.h"
#include "engine/src/field_types.h"
#include "engine/src/filter/record_source.h"

namespace lark::engine {

using Bytes = std::vector<uint8_t>;

constexpr double kTableVersion = 4.5;
constexpr size_t kDataHeaderSize = 284;
constexpr size_t kFieldHeaderSize = 267;
constexpr size_t kLPTextSize = 256;
constexpr uint8_t kIdKindPlain = 252;
constexpr uint8_t kIdKindAutoInc = 240;

struct FieldInfo {
  std::string name;
  FieldType type = FieldType::ftUnknown;
  int size = 0;      // declared size (texts, bytes); 0 otherwise
  int dataSize = 0;  // bytes in the record
  int offset = 0;    // within the record
  bool required = false;
  int blobNo = -1;   // ordinal among the memo/BLOB fields
};

// Everything the data file header says, plus the derived record geometry.
struct TableLayout {
  std::vector<FieldInfo> fields;
  std::string idName = "id";
  uint32_t lastRowId = 0;
  uint32_t recordCount = 0;
  uint32_t changeCounter = 0;
  double version = kTableVersion;
  uint8_t idKind = kIdKindPlain;
  uint8_t compression = 0;
  uint8_t encryption = 0;

  int fieldsSize = 0, idOffset = 0, nullOffset = 0, nullBytes = 0, checkOffset = 0, recordSize = 0;
  int blobCount = 0;
  size_t headerSize = kDataHeaderSize;

  // Recomputes offsets, sizes and BLOB ordinals from `fields`.
  void Compute();
  uint64_t RecordPos(uint32_t rec) const { return headerSize + uint64_t(rec) * recordSize; }
};

// Bytes a value of this type takes in a record.
int DataSizeOf(FieldType t, int declaredSize);

Bytes EncodeDataHeader(const TableLayout& l);
// Reads the 284-byte header only (field count in `fieldCount`). Throws
// EngineError for a bad version; `tableName` goes into the messages.
void DecodeDataHeader(const uint8_t* p, TableLayout& l, uint32_t& fieldCount, const std::string& tableName);
// Reads the field headers that follow and computes the geometry.
void DecodeFieldHeaders(const uint8_t* p, uint32_t fieldCount, TableLayout& l);

void PutLPText(uint8_t* dst, size_t space, const std::string& s);
std::string GetLPText(const uint8_t* src, size_t space);

// Index file.
Bytes EncodeIndexFile(uint32_t counter, const std::vector<IndexInfo>& indexes,
                      const std::vector<std::vector<RecNo>>& orders);
enum class IndexFileState {
  kUnreadable,    // headers incomplete: definitions are lost
  kRebuild,       // definitions read, orders stale or short
  kComplete,      // definitions and orders usable
};
// Reads the index definitions from the first `have` bytes of a file of
// `fileSize` bytes; `ordersAt` receives where the orders begin. kComplete
// means the orders are current and the file long enough to hold them all.
IndexFileState DecodeIndexHeaders(const uint8_t* p, size_t have, uint64_t fileSize, uint32_t counter,
                                  uint32_t recordCount, std::vector<IndexInfo>& indexes,
                                  std::vector<std::string>& rawNames, uint64_t& ordersAt);
// Whole-file form; `rawNames` receives every index name read (even when unreadable later).
IndexFileState DecodeIndexFile(const Bytes& b, uint32_t counter, uint32_t recordCount,
                               std::vector<IndexInfo>& indexes, std::vector<std::vector<RecNo>>& orders,
                               std::vector<std::string>& rawNames);

// After the orders an index file holds a stamp naming the collation that
// ordered the text keys (CollationId). Readers of the orders alone pass over
// it; a file without one counts as ordered under an unknown collation.
constexpr size_t kCollationStampSize = 16;
void PutCollationStamp(uint8_t* p, uint64_t collation);
// The collation a stamp names; 0 when the bytes are no stamp.
uint64_t GetCollationStamp(const uint8_t* p);

}  // namespace lark::engine
