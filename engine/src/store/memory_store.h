// Inner files kept in memory: the "MEMORY" storage and in-memory databases.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/src/text_case.h"
#include "engine/src/store/inner_file_store.h"

namespace lark::engine {

class MemoryStore : public FileStore {
 public:
  bool readOnly() const override { return false; }
  bool exists(const std::string& name) const override;
  std::unique_ptr<InnerFile> open(const std::string& name, bool create) override;
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() const override;
  void flush() override {}

 private:
  struct Entry {
    std::string name;  // as first created
    std::shared_ptr<std::vector<uint8_t>> bytes;
  };
  std::map<std::string, Entry> files_;  // keyed by lower-case name
};

// Lower-case of an 8-bit text (ASCII letters only), for name matching.
inline std::string LowerName(const std::string& s) { return LowerAscii(s); }

}  // namespace lark::engine
