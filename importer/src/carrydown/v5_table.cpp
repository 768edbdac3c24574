#include "importer/src/carrydown/v5_table.h"

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
// pxlib's decryption of memo-file blocks, exported but not declared in its
// header: src to dst, size a multiple of 256 bytes, with the table's key.
void px_decrypt_mb_block(unsigned char* src, unsigned char* dst, unsigned long encryption, unsigned long size);
// The same for a data block of the table, whose number is part of the key.
void px_decrypt_db_block(unsigned char* src, unsigned char* dst, unsigned long encryption, unsigned long size,
                         unsigned long block);
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "common/src/text_case.h"

namespace lark::importer {
namespace {

namespace fs = std::filesystem;

// pxlib reports through a handler; the last message is kept for the error.
void KeepPxMessage(pxdoc_t*, int, const char* msg, void* data) {
  if (data && msg) *static_cast<std::string*>(data) = msg;
}

std::string WithoutExtension(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

struct V5Table::Doc {
  pxdoc_t* px = nullptr;
  std::string message;
  std::string memoPath;  // the ".MB" beside the table; empty when there is none
  std::vector<int> offsets;
  std::vector<unsigned char> file;  // the whole table, its data blocks decrypted
  std::vector<size_t> records;      // where each record starts in `file`
  int recordSize = 0;
  ~Doc() {
    if (px) {
      PX_close(px);
      PX_delete(px);
    }
  }
};

std::optional<std::string> FindV5File(const std::string& dir, const std::string& table) {
  std::error_code ec;
  const std::string wanted = LowerAscii(table);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && LowerAscii(it->path().filename().string()) == wanted) return it->path().string();
  return std::nullopt;
}

namespace {

uint16_t LittleEndian16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The width a field of each type has; a memo keeps at least its 10 bytes of
// place, length and change count.
bool SizeFitsType(int type, int size) {
  switch (type) {
    case pxfShort: return size == 2;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime: return size == 4;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return size == 8;
    case pxfLogical: return size == 1;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: return size > 10 && size <= 250;
    default: return size > 0;
  }
}

// The whole file; throws naming it when it cannot be read.
std::vector<unsigned char> ReadWhole(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) throw std::runtime_error("The table " + path + " cannot be opened.");
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  if (std::ferror(f.get())) throw std::runtime_error("The table " + path + " cannot be read.");
  return bytes;
}

}  // namespace

V5Table::V5Table(const std::string& dir, const std::string& table, const std::string& password)
    : doc_(std::make_unique<Doc>()) {
  const std::optional<std::string> file = FindV5File(dir, table);
  path_ = file ? *file : (fs::path(dir) / table).string();
  if (!file) throw std::runtime_error("The table " + path_ + " does not exist.");
  auto damaged = [&](const std::string& why) { return std::runtime_error("The table " + path_ + " is damaged: " + why); };
  doc_->file = ReadWhole(path_);
  // The reader trusts the header and the block chain (it loops for ever on
  // blocks that point back, and reads past the end of the file as zeros):
  // both are checked here before it sees the file.
  WalkBlocks();
  doc_->px = PX_new3(KeepPxMessage, nullptr, nullptr, nullptr, &doc_->message);
  if (!doc_->px) throw std::runtime_error("Out of memory while opening " + path_);
  if (PX_open_file(doc_->px, path_.c_str()) < 0)
    throw std::runtime_error("The table " + path_ + " cannot be read: " +
                             (doc_->message.empty() ? "it is damaged or no Paradox table" : doc_->message));
  pxhead_t* head = doc_->px->px_head;
  if (!head || head->px_numfields <= 0 || head->px_recordsize != doc_->recordSize)
    throw damaged("its header is unreadable.");
  // The reader decrypts an encrypted table's blocks by itself; the password
  // is handed over only for such a table, as it would change how any other
  // table's blocks are read.
  if (head->px_encryption != 0 && !password.empty()) PX_set_parameter(doc_->px, "password", password.c_str());
  const std::string base = WithoutExtension(fs::path(path_).filename().string());
  if (const std::optional<std::string> mb = FindV5File(fs::path(path_).parent_path().string(), base + ".mb"))
    doc_->memoPath = *mb;
  int offset = 0;
  for (int i = 0; i < PX_get_num_fields(doc_->px); ++i) {
    pxfield_t* f = PX_get_field(doc_->px, i);
    if (!f || !SizeFitsType(f->px_ftype, f->px_flen))
      throw damaged("its field " + std::to_string(i + 1) + " is unreadable.");
    fields_.push_back({f->px_fname ? f->px_fname : "", f->px_ftype, f->px_flen});
    doc_->offsets.push_back(offset);
    offset += f->px_flen;
  }
  if (offset > head->px_recordsize) throw damaged("its fields do not fit its records.");
}

// The header's sizes and counts, then the data blocks from the first along
// their chain: each lies wholly in the file, none comes twice, its records
// fit it, and together they hold the header's record count. The header
// begins with the record size, the header size, the file type, the block
// size in KB, the record count (4 bytes), the blocks in use, the blocks of
// the file and the first block; its key for encrypted blocks is at 0x25, or
// at 0x5C where 0x25 holds FF00FF00. A block begins with the number of the
// next and the previous block and the size of its records less one record.
void V5Table::WalkBlocks() {
  std::vector<unsigned char>& bytes = doc_->file;
  auto damaged = [&](const std::string& why) { return std::runtime_error("The table " + path_ + " is damaged: " + why); };
  constexpr size_t kFixedHeader = 0x58;
  if (bytes.size() < kFixedHeader || bytes.size() < LittleEndian16(&bytes[2]))
    throw damaged("it is shorter than its header says (" + std::to_string(bytes.size()) + " bytes).");
  const size_t recordSize = LittleEndian16(&bytes[0]);
  const size_t headerSize = LittleEndian16(&bytes[2]);
  const int fileType = bytes[4];
  const size_t blockSize = size_t(bytes[5]) * 1024;
  const uint32_t wanted = LittleEndian32(&bytes[6]);
  const unsigned fileBlocks = LittleEndian16(&bytes[0x0C]);
  // Tables of records: keyed (0) or not (2).
  if (fileType != 0 && fileType != 2) throw damaged("it is no table of records (file type " + std::to_string(fileType) + ").");
  // A table has 1 to 255 fields, whose types and sizes follow the fixed part
  // (the reader loops on a count beyond that).
  const int fieldCount = int16_t(LittleEndian16(&bytes[0x21]));
  if (recordSize == 0 || headerSize < kFixedHeader || blockSize == 0 || blockSize > 32 * 1024 || fieldCount < 1 ||
      fieldCount > 255 || kFixedHeader + 2 * size_t(fieldCount) > headerSize)
    throw damaged("its header is unreadable.");
  unsigned long key = LittleEndian32(&bytes[0x25]);
  if (key == 0xff00ff00u) {
    if (headerSize < 0x60) throw damaged("its header is unreadable.");
    key = LittleEndian32(&bytes[0x5c]);
  }
  const size_t needed = headerSize + size_t(fileBlocks) * blockSize;
  if (bytes.size() < needed)
    throw damaged("it is shorter than its header says (" + std::to_string(bytes.size()) + " bytes of " +
                  std::to_string(needed) + ").");
  if (wanted > size_t(fileBlocks) * ((blockSize - 6) / recordSize))
    throw damaged("its header counts " + std::to_string(wanted) + " records, more than its blocks can hold.");
  std::vector<bool> seen(size_t(fileBlocks) + 1);
  // The chain is walked even when the header counts no records: the old
  // tables' library walks it then too, and would loop where it loops.
  for (unsigned block = LittleEndian16(&bytes[0x0E]); block != 0;) {
    if (block > fileBlocks) throw damaged("a block points outside the file (block " + std::to_string(block) + ").");
    if (seen[block]) throw damaged("its blocks form a loop (block " + std::to_string(block) + ").");
    seen[block] = true;
    unsigned char* at = &bytes[headerSize + size_t(block - 1) * blockSize];
    if (key != 0) px_decrypt_db_block(at, at, key, static_cast<unsigned long>(blockSize), block);
    const long more = int16_t(LittleEndian16(at + 4));
    const long count = more / long(recordSize) + 1;
    if (more % long(recordSize) != 0 || count < 0 || 6 + size_t(count) * recordSize > blockSize)
      throw damaged("block " + std::to_string(block) + " holds more than fits it.");
    for (long r = 0; r < count; ++r) {
      if (doc_->records.size() == wanted)
        throw damaged("it holds more records than its header's " + std::to_string(wanted) + ".");
      doc_->records.push_back(static_cast<size_t>(at - bytes.data()) + 6 + size_t(r) * recordSize);
    }
    block = LittleEndian16(at);
  }
  if (doc_->records.size() != wanted)
    throw damaged("its header counts " + std::to_string(wanted) + " records, its blocks hold " +
                  std::to_string(doc_->records.size()) + ".");
  doc_->recordSize = static_cast<int>(recordSize);
  count_ = static_cast<int>(wanted);
}

V5Table::~V5Table() = default;

int V5Table::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (NamesMatch(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

namespace {

constexpr long kMemoBlock = 4096;

// A memo field: the first bytes of the text in the record, then 4 bytes of
// the place in the memo file (block offset, index in the low byte), 4 bytes
// of length and 2 of a change count. A text that fits stays in the record.
// The memo file's blocks are encrypted as the table is.
std::string ReadMemo(const std::string& memoPath, unsigned long encryption, const unsigned char* field, int size,
                     const std::string& table, int record) {
  const int leader = size - 10;
  const uint32_t place = LittleEndian32(field + leader);
  const uint32_t length = LittleEndian32(field + leader + 4);
  if (length == 0) return {};
  if (length <= static_cast<uint32_t>(leader)) return std::string(reinterpret_cast<const char*>(field), length);
  auto damaged = [&](const std::string& why) {
    return std::runtime_error("The memo file of " + table + " is damaged at record " + std::to_string(record) + ": " +
                              why + ".");
  };
  if (memoPath.empty()) throw damaged("it is missing");
  std::FILE* mb = std::fopen(memoPath.c_str(), "rb");
  if (!mb) throw damaged("it cannot be opened");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(mb, std::fclose);
  const long block = static_cast<long>(place & ~0xffu);
  const unsigned index = place & 0xffu;
  auto read = [&](long blocks) {
    std::vector<unsigned char> buf(static_cast<size_t>(blocks * kMemoBlock));
    if (block < kMemoBlock || std::fseek(mb, block, SEEK_SET) != 0 || std::fread(buf.data(), 1, buf.size(), mb) != buf.size())
      throw damaged("a memo lies beyond its end");
    if (encryption) px_decrypt_mb_block(buf.data(), buf.data(), encryption, buf.size());
    return buf;
  };
  std::vector<unsigned char> buf = read(1);
  size_t data = 0;
  if (index == 0xff) {
    // A block of its own: type 2, then block count, length and change count.
    const long blocks = buf[1] | buf[2] << 8;
    if (buf[0] != 2 || blocks < 1 || LittleEndian32(&buf[3]) != length || 9 + long(length) > blocks * kMemoBlock)
      throw damaged("a memo block does not match its record");
    if (blocks > 1) buf = read(blocks);
    data = 9;
  } else {
    // A shared block: type 3, with 64 five-byte entries from byte 12.
    const unsigned char* entry = &buf[12 + 5 * index];
    if (buf[0] != 3 || index >= 64 || entry[0] == 0 || 16 * size_t(entry[0]) + length > buf.size())
      throw damaged("a memo entry does not match its record");
    data = 16 * size_t(entry[0]);
  }
  return std::string(reinterpret_cast<const char*>(&buf[data]), length);
}

}  // namespace

std::vector<V5Value> V5Table::Record(int n) {
  if (n < 0 || n >= count_)
    throw std::runtime_error("The table " + path_ + " has no record " + std::to_string(n + 1) + ".");
  const unsigned char* record = &doc_->file[doc_->records[static_cast<size_t>(n)]];
  std::vector<char> raw(record, record + doc_->recordSize);
  pxdoc_t* px = doc_->px;
  std::vector<V5Value> out(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    char* at = raw.data() + doc_->offsets[i];
    const int len = fields_[i].size;
    V5Value& r = out[i];
    // A field whose bytes are all zero is blank, whatever its type; the
    // reader's own functions do not always say so for numbers and dates.
    if (std::all_of(at, at + len, [](char c) { return c == 0; })) continue;
    switch (fields_[i].type) {
      case pxfAlpha: {
        char* value = nullptr;
        if (PX_get_data_alpha(px, at, len, &value) > 0 && value) {
          r.text = value;
          px->free(px, value);
        }
        if (!r.text.empty()) r.kind = V5Value::Kind::Text;
        break;
      }
      case pxfMemoBLOb:
      case pxfFmtMemoBLOb:
        r.text = ReadMemo(doc_->memoPath, px->px_head->px_encryption, reinterpret_cast<unsigned char*>(at), len,
                          path_, n + 1);
        if (size_t z = r.text.find('\0'); z != std::string::npos) r.text.resize(z);
        if (!r.text.empty()) r.kind = V5Value::Kind::Text;
        break;
      case pxfShort: {
        short v = 0;
        if (PX_get_data_short(px, at, len, &v) > 0) r.kind = V5Value::Kind::Integer, r.integer = v;
        break;
      }
      case pxfLong:
      case pxfAutoInc: {
        long v = 0;
        if (PX_get_data_long(px, at, len, &v) > 0) r.kind = V5Value::Kind::Integer, r.integer = v;
        break;
      }
      case pxfCurrency:
      case pxfNumber: {
        double v = 0;
        if (PX_get_data_double(px, at, len, &v) > 0) r.kind = V5Value::Kind::Float, r.number = v;
        break;
      }
      case pxfLogical: {
        char v = 0;
        if (PX_get_data_byte(px, at, len, &v) > 0) r.kind = V5Value::Kind::Boolean, r.flag = v != 0;
        break;
      }
      case pxfDate: {
        // Both count 1 January of year 1 as day 1; a day after 31 December
        // 9999 or before the first is damage, not a date.
        constexpr long kLastDay = 3652059;
        long v = 0;
        if (PX_get_data_long(px, at, len, &v) > 0) {
          if (v < 1 || v > kLastDay)
            throw std::runtime_error("The table " + path_ + " is damaged: record " + std::to_string(n + 1) +
                                     " holds no real date in " + fields_[i].name + ".");
          r.kind = V5Value::Kind::DateTime, r.when = FromStoredDate(int32_t(v));
        }
        break;
      }
      case pxfTimestamp: {
        double v = 0;
        if (PX_get_data_double(px, at, len, &v) > 0)
          r.kind = V5Value::Kind::DateTime, r.when = FromStoredDateTime(v);
        break;
      }
      case pxfTime: {
        // Milliseconds since midnight, a time of day without a date.
        long v = 0;
        if (PX_get_data_long(px, at, len, &v) > 0 && v >= 0 && v < kMSecsPerDay)
          r.kind = V5Value::Kind::DateTime, r.when = v / double(kMSecsPerDay);
        break;
      }
      default:
        break;  // graphics and binary fields are not carried over
    }
  }
  return out;
}

}  // namespace lark::importer
