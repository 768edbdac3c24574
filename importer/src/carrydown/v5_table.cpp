#include "importer/src/carrydown/v5_table.h"

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
// pxlib's decryption of memo-file blocks, exported but not declared in its
// header: src to dst, size a multiple of 256 bytes, with the table's key.
void px_decrypt_mb_block(unsigned char* src, unsigned char* dst, unsigned long encryption, unsigned long size);
}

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

V5Table::V5Table(const std::string& dir, const std::string& table, const std::string& password)
    : doc_(std::make_unique<Doc>()) {
  const std::optional<std::string> file = FindV5File(dir, table);
  path_ = file ? *file : (fs::path(dir) / table).string();
  if (!file) throw std::runtime_error("The table " + path_ + " does not exist.");
  doc_->px = PX_new3(KeepPxMessage, nullptr, nullptr, nullptr, &doc_->message);
  if (!doc_->px) throw std::runtime_error("Out of memory while opening " + path_);
  if (PX_open_file(doc_->px, path_.c_str()) < 0)
    throw std::runtime_error("The table " + path_ + " cannot be read: " +
                             (doc_->message.empty() ? "it is damaged or no Paradox table" : doc_->message));
  pxhead_t* head = doc_->px->px_head;
  if (!head || head->px_numfields <= 0 || head->px_numrecords < 0 || head->px_recordsize <= 0)
    throw std::runtime_error("The table " + path_ + " is damaged: its header is unreadable.");
  // The reader decrypts an encrypted table's blocks by itself; the password
  // is handed over only for such a table, as it would change how any other
  // table's blocks are read.
  if (head->px_encryption != 0 && !password.empty()) PX_set_parameter(doc_->px, "password", password.c_str());
  const std::string base = WithoutExtension(fs::path(path_).filename().string());
  if (const std::optional<std::string> mb = FindV5File(fs::path(path_).parent_path().string(), base + ".mb"))
    doc_->memoPath = *mb;
  count_ = PX_get_num_records(doc_->px);
  int offset = 0;
  for (int i = 0; i < PX_get_num_fields(doc_->px); ++i) {
    pxfield_t* f = PX_get_field(doc_->px, i);
    fields_.push_back({f && f->px_fname ? f->px_fname : "", f ? f->px_ftype : 0, f ? f->px_flen : 0});
    doc_->offsets.push_back(offset);
    offset += f ? f->px_flen : 0;
  }
  if (offset > head->px_recordsize)
    throw std::runtime_error("The table " + path_ + " is damaged: its fields do not fit its records.");
}

V5Table::~V5Table() = default;

int V5Table::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (NamesMatch(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

namespace {

uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr long kMemoBlock = 4096;

// A memo field: the first bytes of the text in the record, then 4 bytes of
// the place in the memo file (block offset, index in the low byte), 4 bytes
// of length and 2 of a change count. A text that fits stays in the record.
// The memo file's blocks are encrypted as the table is.
std::string ReadMemo(const std::string& memoPath, unsigned long encryption, const unsigned char* field, int size,
                     const std::string& table) {
  const int leader = size - 10;
  const uint32_t place = LittleEndian32(field + leader);
  const uint32_t length = LittleEndian32(field + leader + 4);
  if (length == 0) return {};
  if (length <= static_cast<uint32_t>(leader)) return std::string(reinterpret_cast<const char*>(field), length);
  auto damaged = [&](const std::string& why) {
    return std::runtime_error("The memo file of " + table + " is damaged: " + why);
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
  doc_->message.clear();
  std::vector<char> raw(static_cast<size_t>(doc_->px->px_head->px_recordsize));
  if (!PX_get_record(doc_->px, n, raw.data()))
    throw std::runtime_error("The table " + path_ + " is damaged: record " + std::to_string(n + 1) +
                             " cannot be read" + (doc_->message.empty() ? "." : ": " + doc_->message));
  pxdoc_t* px = doc_->px;
  std::vector<V5Value> out(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    char* at = raw.data() + doc_->offsets[i];
    const int len = fields_[i].size;
    V5Value& r = out[i];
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
                          path_);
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
        // Both count 1 January of year 1 as day 1.
        long v = 0;
        if (PX_get_data_long(px, at, len, &v) > 0) r.kind = V5Value::Kind::DateTime, r.when = FromStoredDate(int32_t(v));
        break;
      }
      case pxfTimestamp: {
        double v = 0;
        if (PX_get_data_double(px, at, len, &v) > 0)
          r.kind = V5Value::Kind::DateTime, r.when = FromStoredDateTime(v);
        break;
      }
      default:
        break;  // graphics, binary and time-of-day fields are not carried over
    }
  }
  return out;
}

}  // namespace lark::importer
