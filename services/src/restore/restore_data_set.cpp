/*
 * Restores a data set from a backup folder. RestoreDataSet checks both paths and locks the live
 * data set's files with flock. It copies and checks the backup in a staging folder beside the data
 * folder, copies the data folder's other regular files across, and then swaps the staging folder
 * with the data folder. Finally it renames the staging folder, now holding the old files, to the
 * kept name. Every failure before the swap removes the staging folder and returns a problem line.
 * SyncPath follows each write, so each step reported through the callback has reached the disk.
 * RestoreReport turns a result into the message shown.
 */
#include "services/src/restore/restore_data_set.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "data/src/dataset_backup.h"
#include "engine/tbl.h"

namespace lark::services {

namespace {

namespace fs = std::filesystem;

const char kCommitLog[] = "DataSet.commits";

QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

// A lone "/" is kept, so the root folder stays the root folder.
std::string WithoutSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// "2026-12-14 23-40-05"
std::string Stamp(TDateTime now) {
  const CivilDate d = DecodeDate(now);
  // The fraction of the day becomes rounded seconds, and the modulo wraps a value rounded up to
  // 86400 back to 0. Example: a time part of 0.75 gives 64800 seconds, printed as 18-00-00.
  const long seconds = std::lround((now - std::floor(now)) * 86400.0) % 86400;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld-%02ld-%02ld", d.year, d.month, d.day, seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

// The fsync goes through a read-only descriptor, which serves for files and folders alike. It
// returns false when either the open or the fsync fails.
bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// A file that travels with the data set and is replaced with it.
bool DataSetFile(const std::string& name) {
  // The set is built once, on the first call, from DataSetFileNames.
  static const std::set<std::string> eight = [] {
    const std::vector<std::string> v = data::DataSetFileNames();
    return std::set<std::string>(v.begin(), v.end());
  }();
  // Also counted as the data set's: any name made of one of its file names followed by "-journal"
  // and more, and any name containing ".before-journal".
  const auto dash = name.find("-journal");
  return eight.count(name) > 0 || name == kCommitLog || name == ".ledgerlark-running" ||
         (dash != std::string::npos && eight.count(name.substr(0, dash)) > 0) ||
         name.find(".before-journal") != std::string::npos;
}

// Holds the data set's files locked as a writer would, so that no program
// opens them for writing while they are replaced; empty when one has them.
struct Held {
  std::vector<int> fds;
  ~Held() {
    for (int fd : fds) ::close(fd);
  }
};

// Each data set file that exists is opened and given a non-blocking exclusive flock; missing files
// are skipped. Only a lock refused because someone else holds it gives false; other lock errors
// are passed over. The descriptors stay in held, so the locks last as long as held does.
bool HoldDataSet(const std::string& dir, Held& held) {
  for (const std::string& name : data::DataSetFileNames()) {
    const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    held.fds.push_back(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  }
  return true;
}

// The two folders trade places in one step; where the file system cannot,
// in two renames, the first undone when the second fails.
bool Exchange(const std::string& a, const std::string& b, std::string& why) {
  // RENAME_EXCHANGE swaps both folders atomically. Only the errors that mean the call or flag is
  // unsupported fall through to the plain renames.
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    why = std::strerror(errno);
    return false;
  }
  // Example with a the staging folder and b the data folder: the data folder becomes "<data
  // folder>.replaced", the staging folder takes the data folder's name, and the set-aside folder
  // takes the staging name.
  const std::string aside = b + ".replaced";
  if (::rename(b.c_str(), aside.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (::rename(a.c_str(), b.c_str()) != 0) {
    why = std::strerror(errno);
    ::rename(aside.c_str(), b.c_str());
    return false;
  }
  if (::rename(aside.c_str(), a.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

RestoreResult RestoreDataSet(const std::string& backupIn, const std::string& dataDirIn, const std::string& password,
                             TDateTime now, const RestoreStep& step) {
  RestoreResult r;
  // Each problem is appended to r, and a copy of r is returned.
  const auto fail = [&r](const std::string& why) {
    r.problems.push_back(Q(why));
    return r;
  };
  const auto done = [&step](const char* what) {
    if (step) step(what);
  };
  std::error_code ec;
  // Both paths are made absolute, with trailing slashes dropped, so equivalent and the sibling
  // names below see the real folder name. Errors in ec are left to the checks that follow.
  const std::string backup = WithoutSlash(fs::absolute(WithoutSlash(backupIn), ec).string());
  const std::string dataDir = WithoutSlash(fs::absolute(WithoutSlash(dataDirIn), ec).string());
  if (fs::exists(dataDir, ec) && fs::equivalent(backup, dataDir, ec))
    return fail("The backup folder is the data folder itself: choose the folder of a backup.");
  std::vector<std::string> paths;
  for (const std::string& name : data::DataSetFileNames()) {
    // Every data set file must be a regular file in the backup before anything is written.
    if (!fs::is_regular_file(backup + "/" + name, ec))
      return fail("The folder '" + backup + "' is no backup of a data set: it lacks " + name + ".");
    paths.push_back(backup + "/" + name);
  }
  const bool replacing = fs::exists(dataDir, ec);
  if (replacing && !fs::is_directory(dataDir, ec)) return fail("'" + dataDir + "' is not a folder.");
  Held held;
  // The data set is locked only when the data folder exists; a new folder has nothing to lock.
  if (replacing && !HoldDataSet(dataDir, held))
    return fail("The data set in '" + dataDir +
                "' is open in a program (Ledgerlark, or larkdb writing it). Close it and restore again.");

  const fs::path parent = fs::path(dataDir).parent_path();
  const std::string base = fs::path(dataDir).filename().string();
  const std::string stamp = Stamp(now);
  // Example: the data folder "/x/Books" gives "/x/Books restoring <stamp>" and "/x/Books replaced
  // <stamp>", side by side in "/x".
  const std::string staging = (parent / (base + " restoring " + stamp)).string();
  const std::string kept = (parent / (base + " replaced " + stamp)).string();
  // The stamp counts whole seconds, so a second restore within the same second finds these names
  // taken and is refused.
  if (fs::exists(staging, ec) || fs::exists(kept, ec))
    return fail("'" + kept + "' is there already; restore again in a moment.");
  if (!fs::create_directory(staging, ec))
    return fail("The folder '" + staging + "' cannot be made beside the data folder: " + ec.message() + ".");
  // After this point each failure also removes the staging folder, so none is left behind.
  const auto abandon = [&](const std::string& why) {
    fs::remove_all(staging, ec);
    return fail(why);
  };
  try {
    engine::CopyDatabaseFiles(paths, password, staging);
  } catch (const std::exception& e) {
    return abandon(std::string("The backup cannot be copied: ") + e.what());
  }
  done("copied");
  // The copies are checked in the staging folder with the password. Any problem ends the restore,
  // with a heading line put before the problem lines.
  for (const std::string& p : data::CheckDataSetFiles(staging + "/", password)) r.problems.push_back(Q(p));
  if (!r.problems.empty()) {
    r.problems.insert(r.problems.begin(), Q("The backup in '" + backup + "' does not check out:"));
    fs::remove_all(staging, ec);
    return r;
  }
  // What else the data folder holds stays in it.
  if (replacing) {
    for (const auto& e : fs::directory_iterator(dataDir, ec)) {
      const std::string name = e.path().filename().string();
      // Non-regular entries are skipped, as are the data set's own files, their journals and the
      // commit log, since those come from the backup.
      if (!e.is_regular_file() || DataSetFile(name)) continue;
      if (!fs::copy_file(e.path(), staging + "/" + name, ec) || !SyncPath(staging + "/" + name))
        return abandon("The file '" + e.path().string() + "' cannot be copied: " + ec.message() + ".");
    }
  }
  // The folder itself is synced so that its new entries are durable before the swap.
  if (!SyncPath(staging)) return abandon("The folder '" + staging + "' cannot be written: " + std::strerror(errno));
  done("checked");
  if (!replacing) {
    // With no data folder there is nothing to swap: the staging folder is renamed into place, and
    // the parent folder is synced to make that rename durable.
    if (::rename(staging.c_str(), dataDir.c_str()) != 0 || !SyncPath(parent.string()))
      return abandon("The restored data set cannot be put in '" + dataDir + "': " + std::strerror(errno));
    done("exchanged");
    r.restored = true;
    return r;
  }
  std::string why;
  if (!Exchange(staging, dataDir, why))
    return abandon("The data folder '" + dataDir + "' cannot be replaced: " + why + ". Nothing was changed.");
  // From here the data folder holds the restored data set; the replaced
  // files are in the folder the copy was made in.
  SyncPath(parent.string());
  done("exchanged");
  r.restored = true;
  // keptIn names the staging path first, so it still points at the old files if the rename to the
  // kept name fails.
  r.keptIn = Q(staging);
  if (::rename(staging.c_str(), kept.c_str()) == 0) {
    r.keptIn = Q(kept);
    SyncPath(parent.string());
  }
  done("kept");
  return r;
}

QString RestoreReport(const RestoreResult& r, const QString& backup, const QString& dataDir) {
  if (r.restored) {
    QString text = "The data set in " + dataDir + " was replaced by the backup in " + backup + ".";
    if (!r.keptIn.isEmpty()) text += " The files it replaced are kept in " + r.keptIn + ".";
    return text;
  }
  // A failed restore lists each problem on its own line under the heading.
  QString text = "The data set was not restored; nothing in " + dataDir + " was changed.";
  for (const QString& p : r.problems) text += "\n" + p;
  return text;
}

}  // namespace lark::services
