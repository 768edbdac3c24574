/*
 * Keeps inner files as plain files in one directory, matching names without regard to case. Each
 * DirectoryStore operation first maps a name to its on-disk spelling through find and then acts on
 * that path. PlainFile wraps one descriptor with positioned reads and writes, so its handles share
 * no file position. Whether the store is read-only is decided once, from write access to the
 * directory.
 */
#include "engine/src/store/directory_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/src/errors.h"
#include "engine/src/store/memory_store.h"

namespace fs = std::filesystem;

namespace lark::engine {

namespace {

class PlainFile : public InnerFile {
 public:
  PlainFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PlainFile() override { ::close(fd_); }
  uint64_t size() const override {
    // Size comes from seeking to the end. Reads and writes pass their own offsets, so the moved
    // position affects nothing. A failed seek reports 0.
    off_t e = ::lseek(fd_, 0, SEEK_END);
    return e < 0 ? 0 : static_cast<uint64_t>(e);
  }
  size_t read(uint64_t offset, void* dst, size_t n) override {
    size_t done = 0;
    // Loops because pread may return fewer bytes than asked. Interrupted calls are retried, and a
    // zero return, the end of the file, stops short.
    while (done < n) {
      ssize_t k = ::pread(fd_, static_cast<char*>(dst) + done, n - done, static_cast<off_t>(offset + done));
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) throw EngineError("Cannot read file \"" + path_ + "\": " + std::strerror(errno));
      if (k == 0) break;
      done += static_cast<size_t>(k);
    }
    return done;
  }
  void write(uint64_t offset, const void* src, size_t n) override {
    size_t done = 0;
    while (done < n) {
      ssize_t k = ::pwrite(fd_, static_cast<const char*>(src) + done, n - done, static_cast<off_t>(offset + done));
      if (k < 0 && errno == EINTR) continue;
      // A zero-byte write counts as failure, so the loop cannot spin forever.
      if (k <= 0) throw EngineError("Cannot write file \"" + path_ + "\": " + std::strerror(errno));
      done += static_cast<size_t>(k);
    }
  }
  void truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
      throw EngineError("Cannot write file \"" + path_ + "\": " + std::strerror(errno));
  }
  void flush() override {}

 private:
  int fd_;
  std::string path_;
};

}  // namespace

DirectoryStore::DirectoryStore(std::string dir) : dir_(std::move(dir)) {
  // The trailing slash lets every path be built as dir_ plus a name.
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
  readOnly_ = ::access(dir_.c_str(), W_OK) != 0;
}

std::string DirectoryStore::find(const std::string& name) const {
  // Names with a slash find nothing. The exact spelling is tried first. Otherwise the first
  // directory entry equal in lower case wins, and a directory that cannot be listed finds nothing.
  if (name.find('/') != std::string::npos) return {};
  if (fs::exists(dir_ + name)) return name;
  std::error_code ec;
  const auto low = LowerName(name);
  for (auto& e : fs::directory_iterator(dir_, ec)) {
    auto n = e.path().filename().string();
    if (LowerName(n) == low) return n;
  }
  return {};
}

bool DirectoryStore::exists(const std::string& name) const { return !find(name).empty(); }

std::unique_ptr<InnerFile> DirectoryStore::open(const std::string& name, bool create) {
  if (name.find('/') != std::string::npos) throw EngineError("Invalid file name \"" + name + "\"");
  std::string n = find(name);
  if (n.empty()) {
    if (!create) throw EngineError("File '" + dir_ + name + "' not found");
    n = name;
  }
  const std::string path = dir_ + n;
  int fd = ::open(path.c_str(), readOnly_ ? O_RDONLY : (O_RDWR | O_CREAT), 0600);
  // A file that denies writing is still opened read-only, and later writes through that handle
  // fail.
  if (fd < 0 && !readOnly_ && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw EngineError("Cannot open file \"" + path + "\": " + std::strerror(errno));
  return std::make_unique<PlainFile>(fd, path);
}

void DirectoryStore::remove(const std::string& name) {
  std::string n = find(name);
  if (n.empty()) throw EngineError("File '" + dir_ + name + "' not found");
  if (::unlink((dir_ + n).c_str()) != 0)
    throw EngineError("Cannot delete file \"" + dir_ + n + "\": " + std::strerror(errno));
}

void DirectoryStore::rename(const std::string& from, const std::string& to) {
  std::string f = find(from);
  if (f.empty()) throw EngineError("File '" + dir_ + from + "' not found");
  std::string t = find(to);
  // A target spelled with other case is a different on-disk file, so it is removed first and the
  // rename replaces it. When it is the source itself, only the case changes.
  if (!t.empty() && t != f) ::unlink((dir_ + t).c_str());
  if (::rename((dir_ + f).c_str(), (dir_ + to).c_str()) != 0)
    throw EngineError("Cannot rename file \"" + dir_ + f + "\": " + std::strerror(errno));
}

std::optional<FileStamp> DirectoryStore::stamp(const std::string& name) const {
  FileStamp s;
  const std::string n = find(name);
  struct stat st {};
  // A file that cannot be looked at stamps as missing, which differs from
  // any stamp it had.
  if (n.empty() || ::stat((dir_ + n).c_str(), &st) != 0) return s;
  s.exists = true;
  // Device and inode differ after the file is replaced. Size and modification time, to the
  // nanosecond where the file system keeps it, differ after it is rewritten.
  s.device = uint64_t(st.st_dev);
  s.inode = uint64_t(st.st_ino);
  s.size = uint64_t(st.st_size);
  s.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
  s.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
  return s;
}

std::vector<std::string> DirectoryStore::list() const {
  std::vector<std::string> r;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir_, ec))
    if (e.is_regular_file()) r.push_back(e.path().filename().string());
  return r;
}

}  // namespace lark::engine
