// The operating-system calls under the page file and the data set's commit
// log: every write, sync, truncation, rename and removal of a database file,
// a journal or the commit log goes through FileIo, so that tests can put a
// layer underneath that fails a call (a full disk, an I/O error) or
// remembers which writes were not yet synced and builds the files a power
// loss could leave. The calls keep the system's conventions: -1 and errno on
// failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lark::engine::container {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode = 0);
  virtual int Close(int fd);
  virtual ssize_t Pread(int fd, void* dst, size_t n, off_t off);
  virtual ssize_t Pwrite(int fd, const void* src, size_t n, off_t off);
  // fdatasync, or fsync with `metadata` (size and times too).
  virtual int Sync(int fd, bool metadata = false);
  virtual int Truncate(int fd, off_t size);
  virtual int Unlink(const std::string& path);
  virtual int Rename(const std::string& from, const std::string& to);
  // Makes a rename, a creation or a removal in the directory durable.
  virtual int SyncDirectory(const std::string& dir);
};

// Test seam for crash tests: called before each write to a container, its
// journal or the commit log with the number of bytes; returns how many of
// them may be written. When that is fewer, the process ends right after
// writing them, as if it had been killed in the middle of the write.
using WriteLimit = size_t (*)(size_t n);
void SetWriteLimitForTests(WriteLimit limit);

// Writes all n bytes at off through Io() (retrying short writes); false with
// errno on failure.
bool WriteAll(int fd, const void* src, size_t n, uint64_t off);

// The calls in use: the system's own unless a test put a layer in.
FileIo& Io();
// Whether the system's own calls are in use (they may run on several threads
// at once; a test's layer need not).
bool SystemIo();
// Test seam: nullptr puts the system's calls back.
void SetFileIoForTests(FileIo* io);

}  // namespace lark::engine::container
