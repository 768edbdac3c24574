/*
 * Defines the byte layouts of a table's files: the data file header with its field headers, the
 * record layout derived from the fields, the index file's definitions and orders, and the
 * collation stamp that follows the orders. Each encoder mirrors its decoder offset for offset.
 * Compute must run after the fields change, since every offset and size comes from it. Index
 * headers can be decoded from the file's first bytes alone, and DecodeIndexFile then reads every
 * order.
 */
#include "engine/src/table/table_format.h"

#include <cstdio>
#include <cstring>

#include "engine/src/errors.h"

namespace lark::engine {

// Bytes a field takes in a record. DecodeFieldHeaders subtracts the extra 1 or 2 bytes of the
// string and var-bytes types to get the declared size back. Any type not listed takes 0.
int DataSizeOf(FieldType t, int n) {
  switch (t) {
    case FieldType::ftString: return n + 1;
    case FieldType::ftWideString: return n + 2;
    case FieldType::ftSmallint:
    case FieldType::ftWord:
    case FieldType::ftBoolean: return 2;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc: return 4;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftLargeint: return 8;
    case FieldType::ftBytes: return n;
    case FieldType::ftVarBytes: return n + 2;
    default: return 0;
  }
}

// Fields sit back to back, followed by a 4-byte row id, a null bitmap with one bit per field, and
// the check area; the trailer is at least 32 bytes. Example: fields of 4, 8 and 11 bytes give
// offsets 0, 4 and 12, fieldsSize 23, nullOffset 27, checkOffset 28, trailer max(18, 32) = 32, and
// recordSize 55.
void TableLayout::Compute() {
  int off = 0, blobs = 0;
  for (auto& f : fields) {
    f.offset = off;
    off += f.dataSize;
    f.blobNo = IsBlobType(f.type) ? blobs++ : -1;
  }
  fieldsSize = off;
  blobCount = blobs;
  nullBytes = static_cast<int>((fields.size() + 7) / 8);
  idOffset = off;
  nullOffset = off + 4;
  checkOffset = nullOffset + nullBytes;
  int trailer = nullBytes + 17;
  if (trailer < 32) trailer = 32;
  recordSize = off + trailer;
  headerSize = kDataHeaderSize + kFieldHeaderSize * fields.size();
}

// Zero-fills the slot, then stores one length byte and the text, cut to both space-1 and 255.
// Example: 300 characters in a 256-byte slot keep 255.
void PutLPText(uint8_t* dst, size_t space, const std::string& s) {
  std::memset(dst, 0, space);
  size_t n = std::min(s.size(), std::min<size_t>(space - 1, 255));
  dst[0] = static_cast<uint8_t>(n);
  std::memcpy(dst + 1, s.data(), n);
}

// A damaged length byte is clamped to the slot, so the read stays inside it.
std::string GetLPText(const uint8_t* src, size_t space) {
  size_t n = src[0];
  if (n > space - 1) n = space - 1;
  return std::string(reinterpret_cast<const char*>(src + 1), n);
}

// Offsets must match DecodeDataHeader. Byte 279 gets only the low byte of the change counter; the
// decoder reads the full value at 280.
Bytes EncodeDataHeader(const TableLayout& l) {
  Bytes b(l.headerSize, 0);
  uint8_t* p = b.data();
  PutU32(p, l.lastRowId);
  PutLPText(p + 4, kLPTextSize, l.idName);
  PutU32(p + 260, static_cast<uint32_t>(l.fields.size()));
  PutU32(p + 264, l.recordCount);
  PutF64(p + 268, l.version);
  p[276] = l.idKind;
  p[277] = l.compression;
  p[278] = l.encryption;
  p[279] = static_cast<uint8_t>(l.changeCounter);
  PutU32(p + 280, l.changeCounter);
  for (size_t i = 0; i < l.fields.size(); ++i) {
    uint8_t* h = p + kDataHeaderSize + i * kFieldHeaderSize;
    const auto& f = l.fields[i];
    PutLPText(h, kLPTextSize, f.name);
    h[256] = static_cast<uint8_t>(f.type);
    PutU32(h + 259, static_cast<uint32_t>(f.dataSize));
    h[263] = f.required ? 1 : 0;
  }
  return b;
}

static std::string TwoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

void DecodeDataHeader(const uint8_t* p, TableLayout& l, uint32_t& fieldCount, const std::string& tableName) {
  l.lastRowId = GetU32(p);
  l.idName = GetLPText(p + 4, kLPTextSize);
  if (l.idName.empty()) l.idName = "id";
  fieldCount = GetU32(p + 260);
  l.recordCount = GetU32(p + 264);
  l.version = GetF64(p + 268);
  // Written as a negated comparison, so a NaN version is rejected as well.
  if (!(l.version <= kTableVersion + 0.001))
    throw EngineError("Error in TTblDataManager.OpenTable - Invalid db engine version in file " + tableName +
                      ".dat (version = " + TwoDecimals(l.version) + ", internalCurrentVersion = 4.50) !");
  if (l.version < 1) throw EngineError("Error opening table - invalid version = " + TwoDecimals(l.version));
  // Any byte other than kIdKindPlain is taken as auto-increment.
  l.idKind = p[276] == kIdKindPlain ? kIdKindPlain : kIdKindAutoInc;
  l.compression = p[277];
  l.encryption = p[278];
  l.changeCounter = GetU32(p + 280);
}

// p points at the first field header. Each field's size is recovered from dataSize; a dataSize
// outside 0..65536 or a negative size throws, for example an ftString with dataSize 0, which gives
// -1.
void DecodeFieldHeaders(const uint8_t* p, uint32_t fieldCount, TableLayout& l) {
  l.fields.clear();
  for (uint32_t i = 0; i < fieldCount; ++i) {
    const uint8_t* h = p + i * kFieldHeaderSize;
    FieldInfo f;
    f.name = GetLPText(h, kLPTextSize);
    f.type = static_cast<FieldType>(h[256]);
    f.dataSize = static_cast<int>(GetU32(h + 259));
    f.required = h[263] != 0;
    switch (f.type) {
      case FieldType::ftString: f.size = f.dataSize - 1; break;
      case FieldType::ftWideString:
      case FieldType::ftVarBytes: f.size = f.dataSize - 2; break;
      case FieldType::ftBytes: f.size = f.dataSize; break;
      default: break;
    }
    if (f.dataSize < 0 || f.dataSize > 65536 || f.size < 0)
      throw EngineError("Table field header is damaged: field \"" + f.name + "\"");
    l.fields.push_back(f);
  }
  l.Compute();
}

// Layout: a 16-byte head (counter, index count, version), then for each index a name slot, a
// key-field count m, m field numbers, an ascending bitmap, a case-insensitive bitmap and three
// option bytes, then every order as 4-byte record numbers. Example: a 3-field index takes
// kLPTextSize+4+12+2+3 bytes. With no orders passed, the result's size is where the orders begin.
Bytes EncodeIndexFile(uint32_t counter, const std::vector<IndexInfo>& indexes,
                      const std::vector<std::vector<RecNo>>& orders) {
  Bytes b(16, 0);
  PutU32(b.data(), counter);
  PutU32(b.data() + 4, static_cast<uint32_t>(indexes.size()));
  PutF64(b.data() + 8, kTableVersion);
  for (const auto& ix : indexes) {
    const size_t m = ix.fields.size(), bm = (m + 7) / 8;
    size_t at = b.size();
    b.resize(at + kLPTextSize + 4 + 4 * m + 2 * bm + 3, 0);
    uint8_t* p = b.data() + at;
    PutLPText(p, kLPTextSize, ix.name);
    p += kLPTextSize;
    PutU32(p, static_cast<uint32_t>(m));
    p += 4;
    for (auto& kf : ix.fields) {
      PutU32(p, static_cast<uint32_t>(kf.field));
      p += 4;
    }
    for (size_t i = 0; i < m; ++i)
      if (!ix.fields[i].descending) p[i / 8] |= uint8_t(1u << (i % 8));
    p += bm;
    for (size_t i = 0; i < m; ++i)
      if (ix.fields[i].caseInsensitive) p[i / 8] |= uint8_t(1u << (i % 8));
    p += bm;
    p[0] = (ix.options & ixCaseInsensitive) ? 1 : 0;
    p[1] = (ix.options & ixDescending) ? 1 : 0;
    p[2] = ix.options & (ixPrimary | ixUnique | ixDescending | ixCaseInsensitive);
  }
  for (const auto& o : orders) {
    size_t at = b.size();
    b.resize(at + 4 * o.size());
    for (size_t i = 0; i < o.size(); ++i) PutU32(b.data() + at + 4 * i, o[i]);
  }
  return b;
}

// Only the definitions must fit in `have` bytes. kUnreadable means they do not fit or are
// malformed. kRebuild means the orders are stale, because the counter differs, or the file is too
// short to hold them.
IndexFileState DecodeIndexHeaders(const uint8_t* b, size_t have, uint64_t fileSize, uint32_t counter,
                                  uint32_t recordCount, std::vector<IndexInfo>& indexes,
                                  std::vector<std::string>& rawNames, uint64_t& ordersAt) {
  indexes.clear();
  rawNames.clear();
  if (have < 16) return IndexFileState::kUnreadable;
  const uint32_t stored = GetU32(b);
  const uint32_t k = GetU32(b + 4);
  // Bounding the counts keeps the size arithmetic small.
  if (k == 0 || k > 4096) return IndexFileState::kUnreadable;
  size_t at = 16;
  for (uint32_t i = 0; i < k; ++i) {
    if (at + kLPTextSize + 4 > have) return IndexFileState::kUnreadable;
    IndexInfo ix;
    ix.name = GetLPText(b + at, kLPTextSize);
    rawNames.push_back(ix.name);
    at += kLPTextSize;
    const uint32_t m = GetU32(b + at);
    at += 4;
    const size_t bm = (size_t(m) + 7) / 8;
    if (m == 0 || m > 1024 || at + 4 * size_t(m) + 2 * bm + 3 > have) return IndexFileState::kUnreadable;
    for (uint32_t j = 0; j < m; ++j) {
      IndexKeyField kf;
      kf.field = static_cast<int32_t>(GetU32(b + at + 4 * j));
      ix.fields.push_back(kf);
    }
    at += 4 * size_t(m);
    // A set bit means ascending.
    for (uint32_t j = 0; j < m; ++j) ix.fields[j].descending = !((b[at + j / 8] >> (j % 8)) & 1);
    at += bm;
    for (uint32_t j = 0; j < m; ++j) ix.fields[j].caseInsensitive = (b[at + j / 8] >> (j % 8)) & 1;
    at += bm;
    ix.options = b[at + 2];
    at += 3;
    indexes.push_back(ix);
  }
  ordersAt = at;
  if (stored != counter) return IndexFileState::kRebuild;
  // Example: 2 indexes, 1000 records and orders from 600 need at least 8600 bytes.
  if (fileSize < at + uint64_t(k) * 4 * recordCount) return IndexFileState::kRebuild;
  return IndexFileState::kComplete;
}

// Any record number out of range discards every order read so far and returns kRebuild; repeats
// are not looked for here.
IndexFileState DecodeIndexFile(const Bytes& b, uint32_t counter, uint32_t recordCount,
                               std::vector<IndexInfo>& indexes, std::vector<std::vector<RecNo>>& orders,
                               std::vector<std::string>& rawNames) {
  orders.clear();
  uint64_t at = 0;
  auto st = DecodeIndexHeaders(b.data(), b.size(), b.size(), counter, recordCount, indexes, rawNames, at);
  if (st != IndexFileState::kComplete) return st;
  for (size_t i = 0; i < indexes.size(); ++i) {
    std::vector<RecNo> o(recordCount);
    for (uint32_t r = 0; r < recordCount; ++r) {
      o[r] = GetU32(b.data() + at + 4 * size_t(r));
      if (o[r] >= recordCount) {
        orders.clear();
        return IndexFileState::kRebuild;
      }
    }
    at += 4 * size_t(recordCount);
    orders.push_back(std::move(o));
  }
  return IndexFileState::kComplete;
}

namespace {
const char kStampMark[8] = {'C', 'o', 'l', 'l', 'a', 't', 'e', '1'};
}  // namespace

void PutCollationStamp(uint8_t* p, uint64_t collation) {
  std::memcpy(p, kStampMark, sizeof kStampMark);
  PutU32(p + 8, static_cast<uint32_t>(collation));
  PutU32(p + 12, static_cast<uint32_t>(collation >> 32));
}

// Returns 0 when the mark is absent, so 0 stands for no stamp. The 64-bit id is stored low word
// first.
uint64_t GetCollationStamp(const uint8_t* p) {
  if (std::memcmp(p, kStampMark, sizeof kStampMark) != 0) return 0;
  return uint64_t(GetU32(p + 8)) | uint64_t(GetU32(p + 12)) << 32;
}

}  // namespace lark::engine
