/*
 * Passes every file call through to FileIo, and for the files of one folder keeps a
 * PowerLossMoment: each file's durable bytes, its pending writes and truncations, the durable
 * names, and a log of creations, removals and renames not yet made durable. Sync folds a file's
 * pending ops into its durable bytes, and SyncDirectory folds the name log into the durable names.
 * Now copies that state under the mutex. Images then combines a prefix of the name log with
 * per-file contents from Contents, where Apply lays chosen, possibly torn, ops over the durable
 * bytes. Inject and Fails count matching calls and fail the chosen ones.
 */
#include "tests/engine/support/power_loss_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace lark::engine {

namespace fs = std::filesystem;

namespace {

// Tear points fall on multiples of this size within the file, not within the write.
constexpr uint64_t kSector = 512;
// Cut points tried for one torn write when they are not all tried.
constexpr size_t kCutsPerWrite = 4;
// Writes of one file up to which every subset is among the candidates.
constexpr size_t kAllSubsetsUpTo = 10;

// How much of one pending operation reached the disk: nothing (0), all of
// it (its length; 1 for a truncation) or a sector-aligned prefix, whose
// unwritten rest past the old end may read as zeros.
struct Pick {
  // 0 leaves the op out; any other value applies a truncation whole, or is the number of bytes of
  // a write that landed.
  uint64_t keep = 0;
  bool zeroTail = false;
};
using Variant = std::vector<Pick>;

// Used only to spot contents that repeat within one file's candidates; the size is mixed in last.
uint64_t Hash(const FileBytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h ^ b.size();
}

std::shared_ptr<const FileBytes> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const FileBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// --- images ------------------------------------------------------------------

void CrashImage::WriteTo(const std::string& dir) const {
  // Everything already in the folder is removed first, so files from an earlier image cannot
  // survive into this one.
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (const auto& [name, bytes] : files) {
    const std::string path = dir + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t w = ::write(fd, bytes->data() + done, bytes->size() - done);
      // Short writes are resumed; a zero or failed write ends the loop, and the size check below
      // then throws.
      if (w <= 0) break;
      done += size_t(w);
    }
    ::close(fd);
    if (done != bytes->size()) throw std::runtime_error("cannot write " + path);
  }
}

std::map<std::string, int> PowerLossMoment::NamesAfter(size_t nameOps) const {
  std::map<std::string, int> names = names_;
  // Replays the first nameOps entries of the log over the durable names, in log order.
  for (size_t i = 0; i < nameOps; ++i) {
    const NameOp& op = nameOps_[i];
    switch (op.kind) {
      case NameOp::kCreate: names[op.name] = op.file; break;
      case NameOp::kUnlink: names.erase(op.name); break;
      case NameOp::kRename: {
        const auto it = names.find(op.name);
        // Renaming a name absent at this prefix changes nothing.
        if (it == names.end()) break;
        const int file = it->second;
        names.erase(it);
        names[op.to] = file;
        break;
      }
    }
  }
  return names;
}

size_t PowerLossMoment::pending() const {
  std::set<int> seen;
  // Counts the pending ops of each file named either durably or after the whole log; the set keeps
  // a file under both counted once.
  for (const auto& [name, file] : NamesAfter(nameOps_.size())) seen.insert(file);
  for (const auto& [name, file] : names_) seen.insert(file);
  size_t n = nameOps_.size();
  for (int file : seen) n += files_.at(file).pending.size();
  return n;
}

namespace {

FileBytes Apply(const FileBytes& durable, const std::vector<PowerLossMoment::Op>& ops, const Variant& v) {
  FileBytes b = durable;
  for (size_t i = 0; i < ops.size(); ++i) {
    const auto& op = ops[i];
    // Each op is applied in its order over the durable bytes; v must have one Pick per op.
    if (v[i].keep == 0) continue;
    if (op.truncate) {
      // Growing truncations fill with zeros.
      b.resize(size_t(op.at), 0);
      continue;
    }
    // With zeroTail the file grows to the write's full end, so the unwritten rest past the old end
    // reads zero: 100 durable bytes and a 1500-byte write at 0 that keeps 512 give 1500 bytes, the
    // last 988 zero, where without zeroTail they give 512.
    const size_t end = size_t(op.at + (v[i].zeroTail ? op.data->size() : v[i].keep));
    if (b.size() < end) b.resize(end, 0);
    std::memcpy(b.data() + op.at, op.data->data(), size_t(v[i].keep));
  }
  return b;
}

Variant AllOf(const std::vector<PowerLossMoment::Op>& ops) {
  Variant v(ops.size());
  // Truncations use 1 as their "whole" length.
  for (size_t i = 0; i < ops.size(); ++i) v[i].keep = ops[i].truncate ? 1 : ops[i].data->size();
  return v;
}

// One file's distinct contents a power loss could leave, at most `budget`:
// the durable one first, then the one the process saw, then the others.
std::vector<std::shared_ptr<const FileBytes>> Contents(const PowerLossMoment::File& f, size_t budget,
                                                       std::mt19937_64& rng) {
  const auto& ops = f.pending;
  const size_t n = ops.size();
  // The durable bytes always come first, so index 0 of every file is its durable content.
  std::vector<std::shared_ptr<const FileBytes>> out{f.durable};
  if (n == 0) return out;
  const auto whole = [&ops](size_t i) { return Pick{ops[i].truncate ? 1 : ops[i].data->size(), false}; };
  const auto cuts = [&ops](size_t i) {
    std::vector<uint64_t> c;
    if (ops[i].truncate) return c;
    const uint64_t at = ops[i].at, end = at + ops[i].data->size();
    // Sector boundaries strictly inside the write, as lengths from its start: a 1200-byte write at
    // 100 ends at 1300 and gives cuts 412 and 924.
    for (uint64_t b = (at / kSector + 1) * kSector; b < end; b += kSector) c.push_back(b - at);
    if (c.size() > kCutsPerWrite) {
      std::vector<uint64_t> few;
      // Keeps four evenly spread cuts, always the first and last: for ten cuts, those at 0, 3, 6
      // and 9.
      for (size_t k = 0; k < kCutsPerWrite; ++k) few.push_back(c[k * (c.size() - 1) / (kCutsPerWrite - 1)]);
      c = few;
    }
    return c;
  };

  // Candidates that keep the order of the writes (what a disk writing them
  // out one after another leaves), then whole subsets.
  std::vector<Variant> structured;
  // The candidate with every op whole comes first, so the process's own view is the second content
  // unless it equals the durable bytes.
  structured.push_back(AllOf(ops));
  for (size_t k = 0; k < n; ++k) {
    Variant v(n);
    for (size_t i = 0; i < k; ++i) v[i] = whole(i);
    // Ops before k whole and op k absent; k = 0 would be the durable state, which is already
    // there.
    if (k > 0) structured.push_back(v);
    const auto c = cuts(k);
    for (size_t j = 0; j < c.size(); ++j) {
      // Odd cuts zero the tail and even ones leave the old bytes, so both kinds of tear appear.
      v[k] = Pick{c[j], j % 2 == 1};
      structured.push_back(v);
    }
  }
  if (n <= kAllSubsetsUpTo) {
    // Every non-empty proper subset of whole ops; for n = 3 the masks are 1 to 6, because the
    // empty and full sets are already covered.
    for (uint64_t mask = 1; mask + 1 < (uint64_t(1) << n); ++mask) {
      Variant v(n);
      for (size_t i = 0; i < n; ++i)
        if (mask & (uint64_t(1) << i)) v[i] = whole(i);
      structured.push_back(v);
    }
  }
  // The rest of the budget goes to random subsets with random tears.
  std::vector<Variant> chosen;
  // Three quarters of the budget go to the structured candidates, and at least one does.
  const size_t keep = std::max<size_t>(1, budget * 3 / 4);
  if (structured.size() <= keep) {
    chosen = structured;
  } else {
    chosen.push_back(structured[0]);
    // An even spread that keeps the first and last candidate: nine candidates and keep 3 give 0, 4
    // and 8.
    for (size_t k = 1; k < keep; ++k) chosen.push_back(structured[k * (structured.size() - 1) / (keep - 1)]);
  }
  // Random candidates follow: each op is present half the time, and a present write is torn at a
  // random cut one time in three.
  while (chosen.size() < budget * 2 && chosen.size() < structured.size() + budget) {
    Variant v(n);
    for (size_t i = 0; i < n; ++i) {
      if (rng() % 2 == 0) continue;
      v[i] = whole(i);
      const auto c = cuts(i);
      if (!c.empty() && rng() % 3 == 0) v[i] = Pick{c[rng() % c.size()], rng() % 2 == 0};
    }
    chosen.push_back(v);
  }
  // The durable hash is seeded, so candidates that change nothing are dropped; out keeps candidate
  // order and stops at the budget.
  std::set<uint64_t> seen{Hash(*f.durable)};
  for (const Variant& v : chosen) {
    if (out.size() >= budget) break;
    auto bytes = std::make_shared<const FileBytes>(Apply(*f.durable, ops, v));
    if (seen.insert(Hash(*bytes)).second) out.push_back(std::move(bytes));
  }
  return out;
}

}  // namespace

std::vector<CrashImage> PowerLossMoment::Images(size_t limit, uint64_t seed) const {
  std::mt19937_64 rng(seed);
  // The folder's changes: none, all, then each prefix between.
  const size_t m = nameOps_.size();
  // The name log's prefixes are ordered none, all, then 1..m-1, so early images hold the durable
  // names and the process's names.
  std::vector<size_t> prefixes{0};
  if (m > 0) prefixes.push_back(m);
  for (size_t k = 1; k < m; ++k) prefixes.push_back(k);
  std::vector<std::map<std::string, int>> names;
  std::set<int> used;
  for (size_t p : prefixes) {
    names.push_back(NamesAfter(p));
    // Every file named at any prefix becomes a dimension, so the lookup in add always finds it.
    for (const auto& [name, file] : names.back()) used.insert(file);
  }
  std::vector<int> dims(used.begin(), used.end());
  std::unordered_map<int, std::vector<std::shared_ptr<const FileBytes>>> contents;
  // The number of combinations is kept as a double so that a large product of content counts
  // cannot overflow.
  double total = double(names.size());
  for (int file : dims) {
    // Contents draws from the shared rng in dimension order, which keeps the result the same for
    // the same seed.
    contents[file] = Contents(files_.at(file), limit, rng);
    total *= double(contents[file].size());
  }

  std::vector<CrashImage> out;
  // Contents of one file are distinct objects, so names and objects tell
  // images apart.
  std::set<std::vector<std::pair<std::string, const FileBytes*>>> seen;
  const auto add = [&](size_t nameChoice, const std::vector<size_t>& pick) {
    CrashImage img;
    std::vector<std::pair<std::string, const FileBytes*>> key;
    for (const auto& [name, file] : names[nameChoice]) {
      const size_t d = size_t(std::find(dims.begin(), dims.end(), file) - dims.begin());
      img.files[name] = contents[file][pick[d]];
      key.emplace_back(name, img.files[name].get());
    }
    // Images with the same names and content objects are kept once.
    if (seen.insert(key).second) out.push_back(std::move(img));
  };
  std::vector<size_t> pick(dims.size());
  if (total <= double(limit)) {
    // Every combination, counted out in mixed radix.
    for (size_t c = 0; c < names.size(); ++c) {
      std::fill(pick.begin(), pick.end(), 0);
      for (;;) {
        add(c, pick);
        size_t d = 0;
        while (d < dims.size() && ++pick[d] == contents[dims[d]].size()) pick[d++] = 0;
        if (d == dims.size()) break;
      }
    }
    return out;
  }
  // The r-th choice of every dimension while it has one, then random ones:
  // the first image is the durable state, the second the process's view,
  // and every content of every file appears once the limit allows.
  for (size_t r = 0; out.size() < limit && r < limit * 4; ++r) {
    // Round r takes choice r wherever there is one: round 0 gives the durable state and round 1
    // the process's view.
    const auto choose = [&rng, r](size_t n) { return r < n ? r : size_t(rng() % n); };
    const size_t c = choose(names.size());
    for (size_t d = 0; d < dims.size(); ++d) pick[d] = choose(contents[dims[d]].size());
    add(c, pick);
  }
  return out;
}

// --- the layer -----------------------------------------------------------------

PowerLossIo::PowerLossIo(const std::string& dir) : dir_(fs::weakly_canonical(dir).string()) {
  // Files present now count as durable in both their bytes and their names.
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.is_regular_file()) Adopt(e.path().filename().string());
}

std::string PowerLossIo::Watched(const std::string& path) const {
  const fs::path p(path);
  std::error_code ec;
  // Only direct children of the folder are watched; a bare name resolves against the current
  // directory, and any resolution error means not watched.
  const fs::path parent = fs::weakly_canonical(p.has_parent_path() ? p.parent_path() : fs::current_path(), ec);
  return !ec && parent.string() == dir_ ? p.filename().string() : std::string();
}

int PowerLossIo::Adopt(const std::string& name) {
  const int file = nextFile_++;
  // Bytes read from disk now count as durable, and the name is durable at once, with no creation
  // logged.
  state_.files_[file].durable = ReadFile(dir_ + "/" + name);
  state_.names_[name] = file;
  live_[name] = file;
  return file;
}

PowerLossMoment PowerLossIo::Now() const {
  // The copy lets images be built while calls go on; the recursive mutex lets an onSyncPoint
  // callback call Now on the same thread.
  std::lock_guard<std::recursive_mutex> g(mu_);
  return state_;
}

void PowerLossIo::Inject(const Fault& f) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  fault_ = f;
  // Counting restarts, and any armed second half of a short write is dropped.
  calls_ = 0;
  failNextWrite_ = -1;
  failed_.clear();
}

bool PowerLossIo::Fails(Call call, const std::string& name) {
  // Calls of another kind, or with a name not containing match, are neither counted nor failed; an
  // empty match takes every name.
  if (call != fault_.call || (!fault_.match.empty() && name.find(fault_.match) == std::string::npos)) return false;
  ++calls_;
  // With nth 2 and not persistent, calls 1 and 3 pass and call 2 fails; with persistent, call 3
  // and every later one fail too; nth 0 only counts.
  if (fault_.nth <= 0 || calls_ < fault_.nth || (calls_ > fault_.nth && !fault_.persistent)) return false;
  failed_.insert(name);
  return true;
}

void PowerLossIo::SyncPoint(const std::string& what) {
  if (onSyncPoint) onSyncPoint(what);
}

int PowerLossIo::Open(const std::string& path, int flags, mode_t mode) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const std::string name = Watched(path);
  struct stat st{};
  // An existing file not yet known is adopted first, so opening it is not logged as a creation.
  if (!name.empty() && !live_.count(name) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) Adopt(name);
  const bool existed = !name.empty() && live_.count(name) > 0;
  const int fd = FileIo::Open(path, flags, mode);
  if (fd < 0) return fd;
  // A stale entry for a reused descriptor is dropped, so an unwatched file cannot take over a
  // watched handle.
  fds_.erase(fd);
  if (name.empty()) return fd;
  int file;
  if (existed) {
    file = live_[name];
  } else {
    file = nextFile_++;
    // A new file has empty durable bytes, and its name stays pending until the folder is synced.
    state_.files_[file].durable = std::make_shared<const FileBytes>();
    live_[name] = file;
    state_.nameOps_.push_back({PowerLossMoment::NameOp::kCreate, name, "", file});
  }
  // Opening with O_TRUNC is recorded as a pending truncation to size 0.
  if (flags & O_TRUNC) state_.files_[file].pending.push_back({true, 0, nullptr});
  fds_[fd] = Handle{file, name};
  return fd;
}

int PowerLossIo::Close(int fd) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  fds_.erase(fd);
  // An armed short-write failure does not carry over to a later file that gets the same
  // descriptor.
  if (failNextWrite_ == fd) failNextWrite_ = -1;
  return FileIo::Close(fd);
}

ssize_t PowerLossIo::Pwrite(int fd, const void* src, size_t n, off_t off) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const auto it = fds_.find(fd);
  if (it == fds_.end()) return FileIo::Pwrite(fd, src, n, off);
  const Handle h = it->second;
  size_t want = n;
  bool shortened = false;
  // The second half of a shortened write fails here without being counted as a matching call.
  if (failNextWrite_ == fd) {
    failNextWrite_ = -1;
    errno = fault_.err;
    return -1;
  }
  if (Fails(Call::kWrite, h.name)) {
    if (!fault_.shortFirst || n < 2) {
      errno = fault_.err;
      return -1;
    }
    // With shortFirst and n of 2 or more, half is written and returned: n = 1000 writes 500, and
    // the next write to this descriptor fails.
    want = n / 2;
    shortened = true;
  }
  const ssize_t w = FileIo::Pwrite(fd, src, want, off);
  // Only the bytes actually written are recorded, as a copy taken now.
  if (w > 0) {
    const auto* p = static_cast<const uint8_t*>(src);
    state_.files_[h.file].pending.push_back(
        {false, uint64_t(off), std::make_shared<const FileBytes>(p, p + w)});
  }
  if (shortened) failNextWrite_ = fd;
  return w;
}

int PowerLossIo::Sync(int fd, bool metadata) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const auto it = fds_.find(fd);
  if (it == fds_.end()) return FileIo::Sync(fd, metadata);
  const Handle h = it->second;
  // A failed sync leaves every pending op pending and fires no sync point.
  if (Fails(Call::kSync, h.name)) {
    errno = fault_.err;
    return -1;
  }
  // The callback runs while the writes are still pending, so Now from inside it sees the most
  // images.
  SyncPoint((metadata ? "fsync " : "fdatasync ") + h.name);
  const int r = FileIo::Sync(fd, metadata);
  if (r == 0) {
    PowerLossMoment::File& f = state_.files_[h.file];
    // On success every pending op is applied whole and the pending list is emptied; the metadata
    // flag makes no difference here.
    f.durable = std::make_shared<const FileBytes>(Apply(*f.durable, f.pending, AllOf(f.pending)));
    f.pending.clear();
  }
  return r;
}

int PowerLossIo::Truncate(int fd, off_t size) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const int r = FileIo::Truncate(fd, size);
  const auto it = fds_.find(fd);
  // Only a successful truncation of a watched descriptor is recorded.
  if (r == 0 && it != fds_.end()) state_.files_[it->second.file].pending.push_back({true, uint64_t(size), nullptr});
  return r;
}

int PowerLossIo::Unlink(const std::string& path) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const std::string name = Watched(path);
  const int r = FileIo::Unlink(path);
  // Logged only for a name the process could see; the file's entry in files_ stays.
  if (r == 0 && !name.empty() && live_.erase(name) > 0)
    state_.nameOps_.push_back({PowerLossMoment::NameOp::kUnlink, name, "", -1});
  return r;
}

int PowerLossIo::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  const std::string a = Watched(from), b = Watched(to);
  struct stat st{};
  // An unknown source file is adopted first, so its bytes and old name count as durable.
  if (!a.empty() && !live_.count(a) && ::stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode)) Adopt(a);
  const int r = FileIo::Rename(from, to);
  if (r != 0) return r;
  using NameOp = PowerLossMoment::NameOp;
  if (!a.empty() && !b.empty()) {
    if (live_.count(a)) {
      // A rename within the folder moves the live entry, replacing any file at the target as
      // NamesAfter does when it replays the log.
      live_[b] = live_[a];
      live_.erase(a);
      state_.nameOps_.push_back({NameOp::kRename, a, b, -1});
    }
  } else if (!a.empty()) {
    // Moving a file out of the folder is logged as a removal.
    if (live_.erase(a) > 0) state_.nameOps_.push_back({NameOp::kUnlink, a, "", -1});
  } else if (!b.empty()) {
    // Moved in from elsewhere: its bytes count as durable, its name not yet.
    const int file = nextFile_++;
    state_.files_[file].durable = ReadFile(dir_ + "/" + b);
    live_[b] = file;
    state_.nameOps_.push_back({NameOp::kCreate, b, "", file});
  }
  return r;
}

int PowerLossIo::SyncDirectory(const std::string& dir) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  std::error_code ec;
  // Other folders pass through untouched.
  if (fs::weakly_canonical(dir, ec).string() != dir_ || ec) return FileIo::SyncDirectory(dir);
  // Folder syncs are matched and reported under dir_, so a non-empty match must be found in the
  // folder's path.
  if (Fails(Call::kSync, dir_)) {
    errno = fault_.err;
    return -1;
  }
  SyncPoint("sync folder");
  const int r = FileIo::SyncDirectory(dir);
  if (r == 0) {
    // On success the whole name log becomes durable and is cleared.
    state_.names_ = state_.NamesAfter(state_.nameOps_.size());
    state_.nameOps_.clear();
  }
  return r;
}

}  // namespace lark::engine
