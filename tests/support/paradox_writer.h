// Writes small Paradox tables (and their memo files) with pxlib, as the
// previous major version kept its data, for the import tests and the
// benchmark: fixtures are made here, never taken from another program.
#pragma once

extern "C" {
#include <paradox.h>
// Exported by pxlib beside its header's functions: memo-file block
// encryption with the table's key, size a multiple of 256 bytes.
void px_encrypt_mb_block(unsigned char* src, unsigned char* dst, unsigned long encryption, unsigned long size);
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "importer/src/carrydown/v5_table.h"

namespace lark::fixture {

struct PxField {
  std::string name;
  char type;  // pxfAlpha, pxfLong, pxfCurrency, pxfLogical, pxfDate, pxfTimestamp, pxfMemoBLOb...
  int size = 0;  // Alpha: characters; memo: bytes kept in the record (10 + n)
};

inline PxField Alpha(const char* n, int size) { return {n, pxfAlpha, size}; }
inline PxField Long(const char* n) { return {n, pxfLong, 4}; }
inline PxField Short(const char* n) { return {n, pxfShort, 2}; }
inline PxField AutoInc(const char* n) { return {n, pxfAutoInc, 4}; }
inline PxField Time(const char* n) { return {n, pxfTime, 4}; }
inline PxField Cur(const char* n) { return {n, pxfCurrency, 8}; }
inline PxField Num(const char* n) { return {n, pxfNumber, 8}; }
inline PxField Logical(const char* n) { return {n, pxfLogical, 1}; }
inline PxField Date(const char* n) { return {n, pxfDate, 4}; }
inline PxField Stamp(const char* n) { return {n, pxfTimestamp, 8}; }
inline PxField Memo(const char* n) { return {n, pxfMemoBLOb, 11}; }

using importer::V5Value;
inline V5Value Null() { return {}; }
inline V5Value Text(const std::string& s) {
  V5Value v;
  v.kind = V5Value::Kind::Text;
  v.text = s;
  return v;
}
inline V5Value Int(int64_t i) {
  V5Value v;
  v.kind = V5Value::Kind::Integer;
  v.integer = i;
  return v;
}
inline V5Value Real(double d) {
  V5Value v;
  v.kind = V5Value::Kind::Float;
  v.number = d;
  return v;
}
inline V5Value Flag(bool b) {
  V5Value v;
  v.kind = V5Value::Kind::Boolean;
  v.flag = b;
  return v;
}
inline V5Value When(TDateTime t) {
  V5Value v;
  v.kind = V5Value::Kind::DateTime;
  v.when = t;
  return v;
}

// Writes dir/file (and its ".MB" beside it when a memo field is present);
// with a password the table is encrypted. Null values leave the field empty.
inline void WriteParadox(const std::string& dir, const std::string& file, const std::vector<PxField>& fields,
                         const std::vector<std::vector<V5Value>>& rows, const std::string& password = {}) {
  const std::string path = dir + "/" + file;
  pxdoc_t* px = PX_new();
  std::vector<pxfield_t> defs(fields.size());
  std::vector<std::string> names;
  names.reserve(fields.size());
  bool memo = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    names.push_back(fields[i].name);
    // pxlib takes ownership of the field list and its names.
    defs[i].px_fname = PX_strdup(px, fields[i].name.c_str());
    defs[i].px_ftype = fields[i].type;
    defs[i].px_flen = fields[i].size;
    defs[i].px_fdc = 0;
    memo = memo || fields[i].type == pxfMemoBLOb;
  }
  auto* owned = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * fields.size(), "fields"));
  std::memcpy(owned, defs.data(), sizeof(pxfield_t) * fields.size());
  if (PX_create_file(px, owned, static_cast<int>(fields.size()), path.c_str(), pxfFileTypNonIndexDB) < 0)
    throw std::runtime_error("cannot create " + path);
  PX_set_tablename(px, file.c_str());
  if (!password.empty()) PX_set_parameter(px, "password", password.c_str());
  // Memo texts longer than the record's part go into the memo file, each in
  // a block of its own after the file's header block.
  std::string memoFile;
  if (memo) memoFile.assign(4096, '\0');
  const int size = PX_get_recordsize(px);
  std::vector<char> rec(size);
  for (const auto& row : rows) {
    std::fill(rec.begin(), rec.end(), 0);
    int off = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      const PxField& f = fields[i];
      char* at = rec.data() + off;
      const V5Value& v = i < row.size() ? row[i] : V5Value();
      if (!v.IsNull()) {
        switch (f.type) {
          case pxfAlpha: {
            std::string s = v.text;
            PX_put_data_alpha(px, at, f.size, s.data());
            break;
          }
          case pxfLong:
          case pxfAutoInc: PX_put_data_long(px, at, 4, static_cast<int>(v.integer)); break;
          case pxfShort: PX_put_data_short(px, at, 2, static_cast<short>(v.integer)); break;
          case pxfTime: PX_put_data_long(px, at, 4, static_cast<int>(std::llround(v.when * kMSecsPerDay))); break;
          case pxfCurrency:
          case pxfNumber: PX_put_data_double(px, at, 8, v.number); break;
          case pxfLogical: PX_put_data_byte(px, at, 1, v.flag ? 1 : 0); break;
          case pxfDate: PX_put_data_long(px, at, 4, ToStoredDate(v.when)); break;
          case pxfTimestamp: PX_put_data_double(px, at, 8, ToStoredDateTime(v.when)); break;
          case pxfMemoBLOb: {
            const int leader = f.size - 10;
            const uint32_t length = static_cast<uint32_t>(v.text.size());
            std::memcpy(at, v.text.data(), std::min<size_t>(leader, length));
            uint32_t place = 0;
            if (length > static_cast<uint32_t>(leader)) {
              place = static_cast<uint32_t>(memoFile.size()) | 0xffu;
              const size_t blocks = (9 + length + 4095) / 4096;
              std::string block(blocks * 4096, '\0');
              block[0] = 2;
              block[1] = static_cast<char>(blocks);
              for (int k = 0; k < 4; ++k) block[3 + k] = static_cast<char>(length >> (8 * k));
              block[7] = 1;
              std::memcpy(block.data() + 9, v.text.data(), length);
              memoFile += block;
            }
            for (int k = 0; k < 4; ++k) {
              at[leader + k] = static_cast<char>(place >> (8 * k));
              at[leader + 4 + k] = static_cast<char>(length >> (8 * k));
            }
            at[leader + 8] = 1;
            break;
          }
        }
      }
      off += f.size;
    }
    if (PX_put_record(px, rec.data()) < 0) throw std::runtime_error("cannot write a row of " + path);
  }
  const unsigned long encryption = px->px_head->px_encryption;
  PX_close(px);
  PX_delete(px);
  if (memo && encryption && memoFile.size() > 4096) {
    auto* blocks = reinterpret_cast<unsigned char*>(memoFile.data()) + 4096;
    px_encrypt_mb_block(blocks, blocks, encryption, memoFile.size() - 4096);
  }
  if (memo) {
    const std::string mb = path.substr(0, path.find_last_of('.')) + ".MB";
    std::FILE* out = std::fopen(mb.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + mb);
    std::fwrite(memoFile.data(), 1, memoFile.size(), out);
    std::fclose(out);
  }
}

}  // namespace lark::fixture
