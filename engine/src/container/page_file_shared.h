// What the page file's two halves share: page_file.cpp (opening, the
// headers, page reads and the cache) and journal_writer.cpp (commits into the
// journal and copying them into the file): whole reads and writes through
// Io(), the parts of a path, and the messages for a file that cannot be
// opened or a journal that cannot be used.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/src/container/file_io.h"
#include "engine/src/container/format.h"
#include "engine/src/errors.h"

namespace lark::engine::container {

inline std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline std::string DirName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Both through Io(); a read comes back short only at the end of the file
// or on an error.
inline bool PwriteAll(int fd, const void* buf, size_t n, uint64_t off) { return WriteAll(fd, buf, n, off); }

inline size_t PreadAll(int fd, void* buf, size_t n, uint64_t off) {
  auto* p = static_cast<uint8_t*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t r = Io().Pread(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (r == 0) break;
    done += size_t(r);
  }
  return done;
}

inline bool SyncDir(const std::string& path) { return Io().SyncDirectory(DirName(path)) == 0; }

[[noreturn]] inline void CannotOpen(const std::string& path, int err) {
  if (err == ENOENT) throw EngineError("File '" + path + "' not found");
  throw EngineError("Cannot open database file '" + path + "': " + std::strerror(err));
}

// Never advises a step that would lose committed work: every file of the
// folder is kept, and `larkdb apply-journal` says what it would do before it
// does it.
inline constexpr const char* kKeepTheFolder =
    "Nothing was changed. Keep every file of the folder (the database files, their journals and "
    "DataSet.commits), and copy the whole folder somewhere safe before anything else; "
    "'larkdb apply-journal' shows what a journal holds.";

inline std::string DamagedJournalWhy(const std::string& journal, const std::string& path, const std::string& why) {
  return "The journal '" + journal + "' of database file '" + path + "' " + why;
}

inline std::string DamagedJournal(const std::string& journal, const std::string& path, const std::string& why) {
  return DamagedJournalWhy(journal, path, why) + " " + kKeepTheFolder;
}

inline std::string JournalOfOtherState(const std::string& journal, const std::string& path) {
  return "The journal '" + journal + "' does not belong to database file '" + path +
         "' as it is now: the file is not in the state the journal was written on (it was replaced or restored "
         "since).";
}

inline bool ReadWhole(int fd, uint64_t size, Bytes& out) {
  out.resize(size_t(size));
  return PreadAll(fd, out.data(), out.size(), 0) == out.size();
}

}  // namespace lark::engine::container
