// Inner files as plain files in one directory (a directory database).
#pragma once

#include <string>

#include "engine/src/store/inner_file_store.h"

namespace lark::engine {

class DirectoryStore : public FileStore {
 public:
  // The directory must exist. Read-only when it cannot be written.
  explicit DirectoryStore(std::string dir);
  bool readOnly() const override { return readOnly_; }
  bool exists(const std::string& name) const override;
  std::unique_ptr<InnerFile> open(const std::string& name, bool create) override;
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> list() const override;
  std::optional<FileStamp> stamp(const std::string& name) const override;
  void flush() override {}
  const std::string& dir() const { return dir_; }

 private:
  // The on-disk name matching `name` without regard to case, or empty.
  std::string find(const std::string& name) const;
  std::string dir_;
  bool readOnly_ = false;
};

}  // namespace lark::engine
