// PowerLossIo, a file layer for power-loss and disk-failure tests. It passes
// every call through to the real files, so the process sees its own writes,
// and remembers for each file of one folder what a power loss could leave:
// the bytes a sync made durable and the writes and truncations since. At any
// moment it gives the crash images a power loss then could leave behind, and
// it can fail the n-th write or sync of chosen files with an error.
//
// What counts as durable, kept conservative for Linux:
// - fsync and fdatasync alike make a file's bytes and size durable (times
//   are not modelled); neither makes its name durable.
// - A creation, removal or rename is durable only once its folder is synced.
//   Folder changes reach the disk in the order they were made (journaling
//   file systems commit them in sequence), so a power loss keeps a prefix.
// - Until its file is synced, any subset of its writes may have reached the
//   disk, in any order, and each of them only in part: a prefix ending on a
//   512-byte sector boundary, the rest of it left as it was or, past the old
//   end of the file, zero. A write within one sector is all or nothing.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/src/container/file_io.h"

namespace lark::engine {

using FileBytes = std::vector<uint8_t>;

// The files a power loss could leave in the folder.
struct CrashImage {
  std::map<std::string, std::shared_ptr<const FileBytes>> files;  // by name
  // Empties `dir` and writes the image's files into it.
  void WriteTo(const std::string& dir) const;
};

// The folder as a power loss at one moment would find it.
class PowerLossMoment {
 public:
  // Up to `limit` different images, the same ones for the same seed: every
  // one when there are that few, else the durable state, the state the
  // process saw, every order-keeping prefix of each file's writes (torn
  // too) as far as the limit allows, and a seeded sample of subsets.
  std::vector<CrashImage> Images(size_t limit, uint64_t seed) const;
  // Writes and folder changes not yet durable.
  size_t pending() const;

  // A write, or a truncation, since the file was last synced.
  struct Op {
    bool truncate = false;
    uint64_t at = 0;  // offset, or the new size of a truncation
    std::shared_ptr<const FileBytes> data;
  };
  struct File {
    std::shared_ptr<const FileBytes> durable;
    std::vector<Op> pending;
  };

 private:
  friend class PowerLossIo;
  struct NameOp {
    enum Kind { kCreate, kUnlink, kRename } kind;
    std::string name, to;
    int file = -1;  // of a creation
  };
  std::map<std::string, int> NamesAfter(size_t nameOps) const;
  std::map<int, File> files_;
  std::map<std::string, int> names_;  // durable
  std::vector<NameOp> nameOps_;
};

class PowerLossIo : public container::FileIo {
 public:
  // Watches the files of `dir`; those in it now count as durable.
  explicit PowerLossIo(const std::string& dir);

  // Called at every sync point: right before a watched file or the folder
  // is synced, when the most writes are pending. `what` names the call.
  std::function<void(const std::string& what)> onSyncPoint;
  PowerLossMoment Now() const;
  bool AllDurable() const { return Now().pending() == 0; }

  // Fails the nth write or sync (1-based; 0: none) of files whose name
  // contains `match` (every watched file and the folder when empty) with
  // `err`, and with `persistent` every matching call after it too, as a full
  // disk would; a failed write may first write half of its bytes and return
  // that short count, failing the rest.
  enum class Call { kWrite, kSync };
  struct Fault {
    Call call = Call::kWrite;
    std::string match;
    int nth = 0;
    int err = ENOSPC;
    bool shortFirst = false;
    bool persistent = false;
  };
  void Inject(const Fault& f);
  // Matching calls counted since Inject; the names of the files whose calls
  // failed (the folder's path for the folder).
  int calls() const { return calls_; }
  const std::set<std::string>& failed() const { return failed_; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Pwrite(int fd, const void* src, size_t n, off_t off) override;
  int Sync(int fd, bool metadata) override;
  int Truncate(int fd, off_t size) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int SyncDirectory(const std::string& dir) override;

 private:
  // The name within the folder, empty for a path outside it.
  std::string Watched(const std::string& path) const;
  int Adopt(const std::string& name);  // a file made outside the layer
  bool Fails(Call call, const std::string& name);
  void SyncPoint(const std::string& what);

  mutable std::recursive_mutex mu_;
  std::string dir_;
  PowerLossMoment state_;
  std::map<std::string, int> live_;  // names as the process sees them
  struct Handle {
    int file;
    std::string name;
  };
  std::map<int, Handle> fds_;
  int nextFile_ = 0;
  Fault fault_;
  int calls_ = 0;
  int failNextWrite_ = -1;  // the fd whose next write ends a short one
  std::set<std::string> failed_;
};

}  // namespace lark::engine
