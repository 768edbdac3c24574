// Tables of the previous major version of any bytes through carrydown's
// reader: the first two bytes give the length of the table file, the rest
// is its memo file. Every record is read; only the reader's errors may come
// out, and nothing may be read past what the files hold.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "importer/src/carrydown/v5_table.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 300000) return 0;
  static const std::string dir = [] {
    char folder[] = "/tmp/fuzz_v5_table_XXXXXX";
    if (!mkdtemp(folder)) __builtin_trap();
    return std::string(folder);
  }();
  const size_t table = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
  WriteFile(dir + "/transact.db", data + 2, table);
  WriteFile(dir + "/transact.mb", data + 2 + table, size - 2 - table);
  try {
    lark::importer::V5Table t(dir, "transact.DB", "fuzz");
    for (int n = 0; n < t.RecordCount(); ++n) {
      try {
        if (t.Record(n).size() != t.Fields().size()) __builtin_trap();
      } catch (const std::runtime_error&) {
        // A damaged memo names its record; the next record may still be read.
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
