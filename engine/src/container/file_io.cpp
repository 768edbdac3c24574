/*
 * Forwards each FileIo call straight to the matching POSIX call and keeps one process-wide pointer
 * to the layer in use, which starts at the system layer and can be swapped. WriteAll sends every
 * byte through Io().Pwrite, so any layer put in, and the optional write limit, see each container,
 * journal and commit-log write.
 */
#include "engine/src/container/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace lark::engine::container {

int FileIo::Open(const std::string& path, int flags, mode_t mode) { return ::open(path.c_str(), flags, mode); }
int FileIo::Close(int fd) { return ::close(fd); }
ssize_t FileIo::Pread(int fd, void* dst, size_t n, off_t off) { return ::pread(fd, dst, n, off); }
ssize_t FileIo::Pwrite(int fd, const void* src, size_t n, off_t off) { return ::pwrite(fd, src, n, off); }
int FileIo::Sync(int fd, bool metadata) { return metadata ? ::fsync(fd) : ::fdatasync(fd); }
int FileIo::Truncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileIo::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileIo::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

// Syncs the directory entry itself by opening the directory read-only and fsyncing it; errno from
// fsync is saved across close so the caller sees the sync's error, not close's.
int FileIo::SyncDirectory(const std::string& dir) {
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return -1;
  const int r = ::fsync(d);
  const int err = errno;
  ::close(d);
  errno = err;
  return r;
}

namespace {
FileIo g_system;
FileIo* g_io = &g_system;
WriteLimit g_writeLimit = nullptr;
}  // namespace

void SetWriteLimitForTests(WriteLimit limit) { g_writeLimit = limit; }

bool WriteAll(int fd, const void* src, size_t n, uint64_t off) {
  const auto* p = static_cast<const uint8_t*>(src);
  // With a limit set, only the first `allowed` bytes are written and the process ends: 77 after
  // that partial write, 78 if the partial write failed. E.g. n = 4096, allowed = 1000 writes 1000
  // bytes at off and exits 77; allowed = 0 writes nothing and exits 77.
  if (g_writeLimit) {
    const size_t allowed = g_writeLimit(n);
    if (allowed < n) {
      if (allowed > 0 && Io().Pwrite(fd, p, allowed, static_cast<off_t>(off)) < 0) _exit(78);
      _exit(77);
    }
  }
  while (n > 0) {
    const ssize_t w = Io().Pwrite(fd, p, n, static_cast<off_t>(off));
    if (w < 0) {
      // An interrupted call retries the same range.
      if (errno == EINTR) continue;
      return false;
    }
    // A write of zero bytes counts as a full disk, so the loop cannot spin forever.
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= size_t(w);
    off += uint64_t(w);
  }
  return true;
}

FileIo& Io() { return *g_io; }
bool SystemIo() { return g_io == &g_system; }
void SetFileIoForTests(FileIo* io) { g_io = io ? io : &g_system; }

}  // namespace lark::engine::container
