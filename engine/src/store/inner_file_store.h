// The storage under the table files: a flat set of named inner files.
// Three kinds implement it: memory files ("MEMORY" storage), plain files in a
// directory, and the single-file encrypted container. Table files know only
// this interface, so the kind of storage never leaks upwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lark::engine {

// One open inner file. Not thread-safe: the engine's locks serialise access.
class InnerFile {
 public:
  virtual ~InnerFile() = default;
  virtual uint64_t size() const = 0;
  // Reads up to n bytes at offset; returns how many were read (fewer only at
  // the end of the file).
  virtual size_t read(uint64_t offset, void* dst, size_t n) = 0;
  // Writes n bytes at offset, growing the file (zero-filled) as needed.
  virtual void write(uint64_t offset, const void* src, size_t n) = 0;
  virtual void truncate(uint64_t size) = 0;
  // Pushes this file's written bytes down into its store.
  virtual void flush() = 0;
};

// The whole of a file, as far as it reads.
inline std::vector<uint8_t> ReadWhole(InnerFile& f) {
  std::vector<uint8_t> b(f.size());
  b.resize(f.read(0, b.data(), b.size()));
  return b;
}

// What tells one state of a stored file from another: a file that was
// written, replaced or removed since has another stamp. A missing file has
// the stamp {exists = false}.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modifiedSeconds == o.modifiedSeconds && modifiedNanoseconds == o.modifiedNanoseconds;
  }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// A set of inner files. Names are matched without regard to case.
// Failures throw EngineError with the store's own message.
class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual bool readOnly() const = 0;
  virtual bool exists(const std::string& name) const = 0;
  // Opens a file; with create, a missing file is created empty. A missing file
  // without create throws.
  virtual std::unique_ptr<InnerFile> open(const std::string& name, bool create) = 0;
  virtual void remove(const std::string& name) = 0;
  // Renames a file; an existing file named `to` is replaced.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  virtual std::vector<std::string> list() const = 0;
  // The stamp of a named file, for stores whose files other processes may
  // change behind an open file; none from stores that cannot tell.
  virtual std::optional<FileStamp> stamp(const std::string& name) const {
    (void)name;
    return std::nullopt;
  }
  // Makes everything written so far durable (the container writes its maps,
  // directory and header).
  virtual void flush() = 0;
  // A group holds back what flush commits until the group ends; whoever
  // opened the outermost group then commits (commitNow, or a group commit
  // across stores). Groups nest; stores whose flush commits nothing ignore
  // them.
  virtual void beginGroup() {}
  virtual void endGroup() {}
  // Whether a commit would write anything.
  virtual bool pendingChanges() const { return false; }
  // Commits what is pending now, durable on return; throws on failure.
  virtual void commitNow() { flush(); }
  // Makes flush outside a group durable on return as well.
  virtual void setSyncCommits(bool on) { (void)on; }
  // A commit across stores of one directory (the container's commit log):
  // the directory of the log, empty for a store that cannot take part; the
  // store's part of group (epoch, number), durable but not yet counted; and
  // the news that the group was recorded.
  virtual std::string groupDirectory() const { return {}; }
  // What failed after the last commit counted (a copy into the file), once;
  // empty when nothing did. The commit stays saved.
  virtual std::string takeLateFailure() { return {}; }
  // `parts`: how many files take part in the group.
  virtual void prepareGroup(uint64_t epoch, uint64_t number, uint32_t parts) {
    (void)epoch;
    (void)number;
    (void)parts;
    flush();
  }
  // Makes the prepared part durable (prepareGroup writes it without).
  virtual void syncPrepared() {}
  virtual void groupRecorded() {}
  // Forgets everything not committed and lets go of the storage without
  // writing; the store is of no further use. False where a store cannot
  // (what it wrote stays written).
  virtual bool abandon() { return false; }
  // Commits and moves everything to its final place before the store is
  // let go; throws on failure (a destructor can only stay silent).
  virtual void close() { flush(); checkpoint(); }
  // Moves what flush made durable to its final place now (the container
  // copies its journal into the file); a no-op where there is nothing to move.
  virtual void checkpoint() {}
  // Problems of the storage itself (not of its files), one line each.
  virtual std::vector<std::string> check() { return {}; }
};

}  // namespace lark::engine
