/*
 * Implements the cross-file commit log. A weak-pointer registry shares one CommitLog per
 * directory, and Next opens it lazily. Opening takes an exclusive flock, then either keeps the
 * existing records, when journals of other processes may need them, or truncates the file and
 * writes a new header with a random epoch. Record appends a CRC-checked 32-byte record into zeros
 * written ahead and syncs it; RecordedGroups::Read parses the same bytes without writing. One
 * mutex guards the registry and the set of this process's open journals, which Open uses to tell
 * foreign journals from its own.
 */
#include "engine/src/container/commit_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <zlib.h>

#include "engine/src/container/file_io.h"
#include "engine/src/errors.h"

namespace lark::engine::container {

namespace {

constexpr size_t kBlock = 32;
// Zeros are written ahead in steps of this size, room for 2048 records, so most record syncs do
// not change the file size.
constexpr size_t kPreallocate = 64 * 1024;
constexpr char kLogMagic[] = "LLCLOG01";
constexpr char kRecordMagic[] = "GRPC";
constexpr size_t kFlagsAt = 16;
constexpr uint32_t kFilesNameGroups = 1;
const char kJournalSuffix[] = "-journal";

// CRC-32 of a block's first 28 bytes; the result is stored in bytes 28..31 of that same block.
uint32_t Crc28(const uint8_t* b) { return uint32_t(::crc32(0, b, 28)); }

std::mutex& Mutex() {
  // Allocated and never destroyed, so it stays usable during static destruction.
  static auto* m = new std::mutex();
  return *m;
}
std::map<std::string, std::weak_ptr<CommitLog>>& Logs() {
  static auto* m = new std::map<std::string, std::weak_ptr<CommitLog>>();
  return *m;
}
// A multiset: a journal registered twice stays registered until it is unregistered twice.
std::multiset<std::string>& OpenJournals() {
  static auto* s = new std::multiset<std::string>();
  return *s;
}

std::string Join(const std::string& dir, const std::string& name) {
  // Join("a", "b") and Join("a/", "b") both give "a/b"; Join("", "b") gives "b".
  return dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
}

std::string Failed(const std::string& path, const std::string& what, int err) {
  return "Cannot " + what + " the commit log '" + path + "': " + std::strerror(err) +
         ". The changes were not saved.";
}

bool ReadAll(int fd, std::vector<uint8_t>& out) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return false;
  out.resize(size_t(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t r = Io().Pread(fd, out.data() + done, out.size() - done, off_t(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += size_t(r);
  }
  // A short read stops the loop, and the buffer is trimmed to the bytes that arrived.
  out.resize(done);
  return true;
}

// The epoch and the records' numbers of a log's bytes; false without a
// whole header.
bool Parse(const std::vector<uint8_t>& b, uint64_t& epoch, std::set<uint64_t>* numbers, uint64_t& last,
           uint64_t& end, uint32_t* flags = nullptr) {
  epoch = last = 0;
  end = 0;
  // A header that is short, has the wrong magic or fails its CRC makes the whole log unparsed.
  if (b.size() < kBlock || std::memcmp(b.data(), kLogMagic, 8) != 0 || GetU32(b.data() + 28) != Crc28(b.data()))
    return false;
  epoch = uint64_t(GetI64(b.data() + 8));
  if (flags) *flags = GetU32(b.data() + kFlagsAt);
  end = kBlock;
  // The scan stops at the first block that is not a valid record of this epoch, and zeros written
  // ahead fail the magic test. With the header and two records, end is 96, the place of the next
  // write.
  for (size_t at = kBlock; at + kBlock <= b.size(); at += kBlock) {
    const uint8_t* r = b.data() + at;
    if (std::memcmp(r, kRecordMagic, 4) != 0 || GetU32(r + 28) != Crc28(r) || uint64_t(GetI64(r + 8)) != epoch)
      break;
    last = uint64_t(GetI64(r + 16));
    if (numbers) numbers->insert(last);
    end = at + kBlock;
  }
  return true;
}

// Whether a journal other than those this process has open is in the
// directory (one that could hold part of a group).
bool ForeignJournals(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be listed counts as holding foreign journals, so the log is not begun
  // afresh then.
  if (!d) return true;
  bool found = false;
  const size_t n = sizeof kJournalSuffix - 1;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= n || name.compare(name.size() - n, n, kJournalSuffix) != 0) continue;
    if (OpenJournals().count(Join(dir, name)) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

RecordedGroups RecordedGroups::Read(const std::string& directory) {
  RecordedGroups g;
  const int fd = Io().Open(Join(directory, kCommitLogName), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) {
    // A log that does not exist is kMissing; any other open failure counts as damaged.
    g.state_ = errno == ENOENT ? kMissing : kDamaged;
    return g;
  }
  std::vector<uint8_t> b;
  uint64_t last = 0, end = 0;
  uint32_t flags = 0;
  g.state_ = ReadAll(fd, b) && Parse(b, g.epoch_, &g.numbers_, last, end, &flags) ? kWhole : kDamaged;
  // A damaged header leaves the flags at 0, so filesNameGroups is false then.
  g.filesNameGroups_ = (flags & kFilesNameGroups) != 0;
  Io().Close(fd);
  return g;
}

std::shared_ptr<CommitLog> CommitLog::ForDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> g(Mutex());
  auto& slot = Logs()[directory];
  // A live log is shared, so each writer in this process uses one descriptor and one flock for the
  // directory.
  if (auto sp = slot.lock()) return sp;
  std::shared_ptr<CommitLog> sp(new CommitLog(directory));
  slot = sp;
  return sp;
}

CommitLog::CommitLog(std::string directory)
    : directory_(std::move(directory)), path_(Join(directory_, kCommitLogName)) {}

CommitLog::~CommitLog() {
  if (fd_ >= 0) Io().Close(fd_);  // also lets go of the lock
}

void CommitLog::Open() {
  // Whether the file existed decides which directory sync is needed further down.
  const bool existed = ::access(path_.c_str(), F_OK) == 0;
  fd_ = Io().Open(path_, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) throw EngineError(Failed(path_, "open", errno));
  // Non-blocking, so a second writer process fails at once instead of waiting.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    Io().Close(fd_);
    fd_ = -1;
    throw EngineError("The commit log '" + path_ +
                      "' is in use by another program that writes this data set. The changes were not saved.");
  }
  std::vector<uint8_t> b;
  const bool whole = ReadAll(fd_, b) && Parse(b, epoch_, nullptr, last_, end_);
  // Held so that this process registers or removes no journal while the directory is scanned.
  std::lock_guard<std::mutex> g(Mutex());
  if (whole && ForeignJournals(directory_)) {
    // Some journal may still need these records: keep them, add after them.
    allocated_ = std::max<uint64_t>(end_, b.size());
    return;
  }
  // An empty file, such as one just created, is not damaged in this sense and is begun afresh.
  if (!whole && ForeignJournals(directory_) && !b.empty()) {
    // A damaged log that a journal may depend on is never begun afresh.
    throw EngineError("The commit log '" + path_ +
                      "' is damaged while a journal in its folder may depend on it. Nothing was changed; "
                      "keep every file of the folder and open the data set with `larkdb check`.");
  }
  // The journals this process removed must stay removed before the records
  // they needed are forgotten: after a power loss a journal whose removal
  // did not reach the disk would find its groups unrecorded.
  if (existed && Io().SyncDirectory(directory_.empty() ? "." : directory_) != 0)
    throw EngineError(Failed(path_, "begin", errno));
  uint8_t salt[8];
  if (::getentropy(salt, sizeof salt) != 0) throw EngineError(Failed(path_, "begin", errno));
  epoch_ = uint64_t(GetI64(salt)) | 1;  // never 0, which stands for "no group"
  last_ = 0;
  uint8_t h[kBlock] = {};
  std::memcpy(h, kLogMagic, 8);
  PutI64(h + 8, int64_t(epoch_));
  PutU32(h + kFlagsAt, kFilesNameGroups);
  PutU32(h + 28, Crc28(h));
  // Truncating drops the old epoch's records; a stray block of theirs would fail the epoch test
  // anyway.
  if (Io().Truncate(fd_, 0) != 0 || !WriteAll(fd_, h, kBlock, 0) || Io().Sync(fd_, true) != 0)
    throw EngineError(Failed(path_, "write", errno));
  // A file that is new has its directory entry synced, so the log itself survives a power loss.
  if (!existed && Io().SyncDirectory(directory_.empty() ? "." : directory_) != 0)
    throw EngineError(Failed(path_, "write", errno));
  end_ = allocated_ = kBlock;
}

GroupId CommitLog::Next() {
  if (fd_ < 0) Open();
  // last_ does not advance here; only Record sets it, so a group that fails before its record
  // leaves the number for the next try.
  return GroupId{epoch_, last_ + 1};
}

void CommitLog::Record(const GroupId& g) {
  // A new log has end_ = allocated_ = 32, so the first record first writes 65536 zeros at offset
  // 32 and syncs them, and then it and the next 2047 records fit within those zeros.
  if (end_ + kBlock > allocated_) {
    static const std::vector<uint8_t> zeros(kPreallocate, 0);
    if (!WriteAll(fd_, zeros.data(), zeros.size(), allocated_) || Io().Sync(fd_, true) != 0)
      throw EngineError(Failed(path_, "write", errno));
    allocated_ += kPreallocate;
  }
  uint8_t r[kBlock] = {};
  std::memcpy(r, kRecordMagic, 4);
  PutI64(r + 8, int64_t(g.epoch));
  PutI64(r + 16, int64_t(g.number));
  PutU32(r + 28, Crc28(r));
  if (!WriteAll(fd_, r, kBlock, end_)) throw EngineError(Failed(path_, "write", errno));
  if (Io().Sync(fd_, false) != 0) {
    // What reached the disk is unknown: the record must not count later
    // either, so it is overwritten before anything else is tried.
    const int err = errno;
    uint8_t zero[kBlock] = {};
    Io().Pwrite(fd_, zero, kBlock, off_t(end_));
    throw EngineError(Failed(path_, "sync", err));
  }
  end_ += kBlock;
  // The next Next() gives this group's number plus one.
  last_ = g.number;
}

void RegisterOpenJournal(const std::string& journalPath) {
  std::lock_guard<std::mutex> g(Mutex());
  OpenJournals().insert(journalPath);
}

bool JournalOpenHere(const std::string& journalPath) {
  std::lock_guard<std::mutex> g(Mutex());
  if (OpenJournals().count(journalPath) > 0) return true;
  std::error_code ec;
  // After an exact string match fails, both paths are made canonical, so that different spellings
  // of one file still match.
  const auto want = std::filesystem::weakly_canonical(journalPath, ec);
  if (ec) return false;
  for (const std::string& p : OpenJournals()) {
    const auto have = std::filesystem::weakly_canonical(p, ec);
    if (!ec && have == want) return true;
  }
  return false;
}

void UnregisterOpenJournal(const std::string& journalPath) {
  std::lock_guard<std::mutex> g(Mutex());
  auto it = OpenJournals().find(journalPath);
  // Erases a single entry, matching one Register call.
  if (it != OpenJournals().end()) OpenJournals().erase(it);
}

}  // namespace lark::engine::container
