// A file layer for the tests of the layers above the engine: it counts the
// writes and syncs of the data set's files (database files, journals and the
// commit log) and fails the chosen one with a chosen error, as a full disk or
// an I/O error would. Installed for as long as the object lives.
#pragma once

#include <cerrno>
#include <string>

#include "engine/src/container/file_io.h"

namespace lark::fixture {

class IoFaults : public engine::container::FileIo {
 public:
  enum class Kind { kWrite, kSync };
  // failAt 0 fails nothing and only counts.
  IoFaults(Kind kind, int failAt, int err) : kind_(kind), failAt_(failAt), err_(err) {
    engine::container::SetFileIoForTests(this);
  }
  ~IoFaults() override { engine::container::SetFileIoForTests(nullptr); }
  IoFaults(const IoFaults&) = delete;
  IoFaults& operator=(const IoFaults&) = delete;

  // The calls of the chosen kind so far.
  int calls() const { return calls_; }
  bool failed() const { return failed_; }
  // Stops failing (the calls are still counted).
  void Disarm() { failAt_ = 0; }

  ssize_t Pwrite(int fd, const void* src, size_t n, off_t off) override {
    if (kind_ == Kind::kWrite && Hit()) return -1;
    return FileIo::Pwrite(fd, src, n, off);
  }
  int Truncate(int fd, off_t size) override {
    if (kind_ == Kind::kWrite && Hit()) return -1;
    return FileIo::Truncate(fd, size);
  }
  int Sync(int fd, bool metadata) override {
    if (kind_ == Kind::kSync && Hit()) return -1;
    return FileIo::Sync(fd, metadata);
  }
  int SyncDirectory(const std::string& dir) override {
    if (kind_ == Kind::kSync && Hit()) return -1;
    return FileIo::SyncDirectory(dir);
  }

 private:
  bool Hit() {
    ++calls_;
    if (calls_ != failAt_) return false;
    failed_ = true;
    errno = err_;
    return true;
  }
  Kind kind_;
  int failAt_;
  int err_;
  int calls_ = 0;
  bool failed_ = false;
};

namespace io_faults_detail {
inline int g_writesBeforeKill = 0;
inline size_t KillAtWrite(size_t n) {
  if (g_writesBeforeKill <= 0) return n;
  return --g_writesBeforeKill == 0 ? n / 2 : n;
}
}  // namespace io_faults_detail

// In a child process: the k-th write of a data set's file is cut in half and
// the process ends there, as if killed in the middle of it.
inline void KillAtWrite(int k) {
  io_faults_detail::g_writesBeforeKill = k;
  engine::container::SetWriteLimitForTests(&io_faults_detail::KillAtWrite);
}

}  // namespace lark::fixture
