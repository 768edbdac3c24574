/*
 * Keeps inner files as byte vectors in a map keyed by lower-case name, so lookups ignore case
 * while list reports the name as spelled. Every open hands out a new MemoryFile sharing the
 * entry's vector, so all handles to one file see each other's writes at once.
 */
#include "engine/src/store/memory_store.h"

#include <algorithm>
#include <cstring>

#include "engine/src/errors.h"

namespace lark::engine {

namespace {

// Shares the byte vector with the store, so a removed file's open handles keep
// working on their own copy.
class MemoryFile : public InnerFile {
 public:
  explicit MemoryFile(std::shared_ptr<std::vector<uint8_t>> b) : b_(std::move(b)) {}
  uint64_t size() const override { return b_->size(); }
  size_t read(uint64_t offset, void* dst, size_t n) override {
    if (offset >= b_->size()) return 0;
    const size_t k = std::min<uint64_t>(n, b_->size() - offset);
    std::memcpy(dst, b_->data() + offset, k);
    return k;
  }
  void write(uint64_t offset, const void* src, size_t n) override {
    // Writing past the end grows the file with zero bytes. memcpy is skipped for zero bytes
    // because an empty vector's data may be null.
    if (offset + n > b_->size()) b_->resize(offset + n);
    if (n) std::memcpy(b_->data() + offset, src, n);
  }
  void truncate(uint64_t size) override { b_->resize(size); }
  void flush() override {}

 private:
  std::shared_ptr<std::vector<uint8_t>> b_;
};

}  // namespace

bool MemoryStore::exists(const std::string& name) const { return files_.count(LowerName(name)) > 0; }

std::unique_ptr<InnerFile> MemoryStore::open(const std::string& name, bool create) {
  auto key = LowerName(name);
  auto it = files_.find(key);
  if (it == files_.end()) {
    if (!create) throw EngineError("File '" + name + "' not found");
    it = files_.emplace(key, Entry{name, std::make_shared<std::vector<uint8_t>>()}).first;
  }
  return std::make_unique<MemoryFile>(it->second.bytes);
}

void MemoryStore::remove(const std::string& name) {
  auto it = files_.find(LowerName(name));
  if (it == files_.end()) throw EngineError("File '" + name + "' not found");
  files_.erase(it);
}

// The moved entry keeps its vector, so open handles follow the file to its new name. An existing
// file under `to` is dropped from the map, and its handles keep the old bytes.
void MemoryStore::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(LowerName(from));
  if (it == files_.end()) throw EngineError("File '" + from + "' not found");
  Entry e = it->second;
  files_.erase(it);
  e.name = to;
  files_[LowerName(to)] = e;
}

std::vector<std::string> MemoryStore::list() const {
  std::vector<std::string> r;
  for (auto& kv : files_) r.push_back(kv.second.name);
  return r;
}

}  // namespace lark::engine
