/*
 * Lists the folder once, reads the commit log, then judges each journal on its own against its
 * database file's head and the log, collecting one sentence for each problem. A journal that
 * belongs to a writer at work is skipped and sets writerAtWork, which turns off the folder-wide
 * checks. Those checks read every database header for the last group it names, then require the
 * log's last group to be held somewhere and each group a journal holds to be held by as many files
 * as took part in it. RequireFolderWhole turns the list into one DataSetRefused.
 */
#include "engine/src/container/folder_journals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "engine/src/container/commit_log.h"
#include "engine/src/container/file_io.h"
#include "engine/src/container/journal.h"
#include "engine/src/container/page_file_shared.h"

namespace lark::engine::container {

namespace {

const char kJournalEnd[] = "-journal";
constexpr size_t kPartHeaderLead = 65536;  // where the part header is looked for

// An empty or "." folder gives the bare name; a trailing slash is not doubled.
std::string InFolder(const std::string& dir, const std::string& name) {
  return dir.empty() || dir == "." ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
}

// With anyCase only the name's character is lowered, so `end` must already be lowercase, as ".sdb"
// is.
bool NameEndsWith(const std::string& s, const std::string& end, bool anyCase) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    const char a = s[s.size() - end.size() + i], b = end[i];
    if (a != b && !(anyCase && std::tolower(static_cast<unsigned char>(a)) == b)) return false;
  }
  return true;
}

// A database file as it is on the disk: its container header and state.
struct DatabaseHead {
  bool found = false;      // the file is there
  bool live = false;       // another process has it open for writing
  bool readable = false;   // its container header was read
  uint64_t dataOffset = 0;
  uint8_t header[kHeaderSize] = {};
  struct stat st{};
};

// An open failure other than ENOENT still counts as found, so the journal is not reported as
// having no database file. With `own` the lock probe is skipped, since the caller's own lock would
// make its file look live.
DatabaseHead ReadHead(const std::string& path, bool own) {
  DatabaseHead h;
  const int fd = Io().Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    h.found = errno != ENOENT;
    return h;
  }
  h.found = true;
  if (::fstat(fd, &h.st) != 0 || !S_ISREG(h.st.st_mode)) {
    Io().Close(fd);
    return h;
  }
  // A writer holds its file locked for as long as it has it open.
  if (!own && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) h.live = true;
  // Only the first 64 KiB are searched for the part marker; the container header starts
  // kPartHeaderSize bytes after the marker. E.g. a marker at byte 0 gives dataOffset =
  // kPartHeaderSize.
  Bytes lead(std::min<uint64_t>(uint64_t(h.st.st_size), kPartHeaderLead));
  const size_t got = PreadAll(fd, lead.data(), lead.size(), 0);
  for (size_t i = 0; i + 8 <= got; ++i)
    if (std::memcmp(lead.data() + i, "AAMVHFSS", 8) == 0) {
      h.dataOffset = i + kPartHeaderSize;
      // The header counts as read only when all kHeaderSize bytes came back.
      h.readable = PreadAll(fd, h.header, kHeaderSize, h.dataOffset) == kHeaderSize;
      break;
    }
  Io().Close(fd);  // also lets go of the shared lock
  return h;
}

// The last group is two i64 values at kLastGroupAt: epoch, then number.
GroupId LastGroupOf(const uint8_t* header) {
  return GroupId{uint64_t(GetI64(header + kLastGroupAt)), uint64_t(GetI64(header + kLastGroupAt + 8))};
}

std::string LogProblem(const std::string& journal, const std::string& logPath, const std::string& what) {
  return "The journal '" + journal +
         "' holds changes made together with other files of the folder, which only '" + logPath +
         "' can confirm, and " + what;
}

}  // namespace

std::vector<std::string> FolderJournalProblems(const std::string& dir, const std::string& own) {
  std::vector<std::string> ownProblems, problems;
  std::vector<std::string> journals, databases;
  {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    // A folder that cannot be listed yields no problems.
    if (!d) return {};
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      // The length tests leave out names that are only the suffix. Journals match "-journal"
      // exactly; database names match ".sdb" in any case.
      if (name.size() > sizeof kJournalEnd - 1 && NameEndsWith(name, kJournalEnd, false))
        journals.push_back(name);
      else if (name.size() > 4 && NameEndsWith(name, ".sdb", true))
        databases.push_back(name);
    }
    ::closedir(d);
  }
  // Sorting fixes the order in which problems are reported.
  std::sort(journals.begin(), journals.end());
  const std::string ownName = own.empty() ? std::string() : BaseName(own);
  const std::string logPath = InFolder(dir, kCommitLogName);
  const RecordedGroups log = RecordedGroups::Read(dir);
  const GroupId lastGroup{log.epoch(), log.last()};
  bool writerAtWork = false, lastGroupFound = false;
  // The groups whose parts the journals hold, by database file name.
  std::map<std::string, std::vector<GroupId>> partsHeld;

  for (const std::string& jname : journals) {
    const std::string jpath = InFolder(dir, jname);
    // Strips the journal suffix: "Orders.sdb-journal" names "Orders.sdb".
    const std::string dbName = jname.substr(0, jname.size() - (sizeof kJournalEnd - 1));
    const std::string dbPath = InFolder(dir, dbName);
    const bool isOwn = dbName == ownName;
    // A journal that another file's writer in this process holds is that writer's; the caller's
    // own journal is judged.
    if (!isOwn && JournalOpenHere(jpath)) {
      writerAtWork = true;
      continue;
    }
    const DatabaseHead file = ReadHead(dbPath, isOwn);
    if (file.live) {
      writerAtWork = true;
      continue;
    }
    // Problems of the caller's own file go to a separate list that is returned first.
    std::vector<std::string>& out = isOwn ? ownProblems : problems;
    Bytes journal;
    {
      const int fd = Io().Open(jpath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;  // gone since the listing
      struct stat jst{};
      // The whole journal is read into memory; a file that is not regular, or a failed read,
      // counts as unreadable.
      const bool ok = ::fstat(fd, &jst) == 0 && S_ISREG(jst.st_mode) && ReadWhole(fd, uint64_t(jst.st_size), journal);
      Io().Close(fd);
      if (!ok) {
        out.push_back(DamagedJournalWhy(jpath, dbPath, "cannot be read."));
        continue;
      }
    }
    // The reader copies at most what is left of the buffer; the second callback answers whether
    // the log records a group, and notes when that group is the log's last.
    const JournalScan scan = ScanJournal(
        journal.size(),
        [&journal](uint64_t off, uint8_t* d, size_t n) {
          if (off >= journal.size()) return size_t(0);
          const size_t k = size_t(std::min<uint64_t>(n, journal.size() - off));
          std::memcpy(d, journal.data() + off, k);
          return k;
        },
        [&](const GroupId& g) {
          const bool recorded = log.Has(g);
          if (recorded && g.epoch == lastGroup.epoch && g.number == lastGroup.number) lastGroupFound = true;
          return recorded;
        });
    // An empty or torn journal is passed over silently. A valid journal's recorded groups count in
    // partsHeld even when a later check reports it.
    if (scan.kind == JournalScan::kNone || scan.kind == JournalScan::kTorn) continue;
    if (scan.kind == JournalScan::kValid) partsHeld[dbName] = scan.recordedGroups;
    if (scan.kind == JournalScan::kDamaged) {
      out.push_back(DamagedJournalWhy(jpath, dbPath, "is damaged: its header cannot be read."));
      continue;
    }
    if (!file.found) {
      out.push_back("The journal '" + jpath + "' holds changes to database file '" + dbPath +
                    "', which is not in the folder.");
      continue;
    }
    // Only when the header could be read is the journal matched against the file's current state
    // (header, size, modification time).
    if (file.readable && !JournalNamesFile(scan, file.dataOffset, file.header, uint64_t(file.st.st_size),
                                           int64_t(file.st.st_mtim.tv_sec), int64_t(file.st.st_mtim.tv_nsec))) {
      out.push_back(JournalOfOtherState(jpath, dbPath));
      continue;
    }
    // Fewer committed frames than checkpointed ones means a copy into the database was cut short.
    if (scan.committedFrames < scan.checkpointFrames) {
      out.push_back(DamagedJournalWhy(jpath, dbPath,
                                      "is incomplete: it was cut short while its changes were being copied into "
                                      "the database."));
      continue;
    }
    const GroupId& g = scan.unrecordedGroup;
    // Epoch 0: the journal holds no group that the log lacks.
    if (g.epoch == 0) continue;
    // One group after the log's last, in its epoch, never completed: its
    // parts are left out. Anything else the log cannot vouch for.
    if (log.state() == RecordedGroups::kMissing)
      out.push_back(LogProblem(jpath, logPath, "that file is missing."));
    else if (log.state() == RecordedGroups::kDamaged)
      out.push_back(LogProblem(jpath, logPath, "that file is damaged."));
    else if (g.epoch != log.epoch())
      out.push_back(LogProblem(jpath, logPath,
                               "that file is not the one they were recorded in (it is another data set's, or a "
                               "copy from another time)."));
    else if (g.number != log.last() + 1)
      out.push_back(LogProblem(jpath, logPath, "that file is older than the journal."));
  }

  // With a writer at work only the per-journal problems are returned; the folder-wide checks below
  // would see a half-done state.
  if (writerAtWork) {
    ownProblems.insert(ownProblems.end(), problems.begin(), problems.end());
    return ownProblems;
  }
  // The latest group each database file of the folder names.
  std::map<std::string, GroupId> named;
  for (const std::string& name : databases) {
    const DatabaseHead file = ReadHead(InFolder(dir, name), name == ownName);
    // A live database found here also turns off the checks below.
    if (file.live) writerAtWork = true;
    if (file.readable) named[name] = LastGroupOf(file.header);
  }
  // A file holds g when its journal holds g's part, or its header names g or a later group of the
  // same epoch. E.g. header (3,10) holds (3,7) but not (4,1).
  const auto holds = [&](const std::string& name, const GroupId& g) {
    const auto part = partsHeld.find(name);
    if (part != partsHeld.end())
      for (const GroupId& p : part->second)
        if (p.epoch == g.epoch && p.number == g.number) return true;
    const auto n = named.find(name);
    // Numbers count up within an epoch: a file that names a later group has
    // this one in it too.
    return n != named.end() && n->second.epoch == g.epoch && n->second.number >= g.number;
  };
  // Runs only with a whole log that names groups, a non-zero last group, and no journal already
  // found holding it; then the database headers are searched for an exact match.
  if (!writerAtWork && log.state() == RecordedGroups::kWhole && log.filesNameGroups() && lastGroup.number != 0 &&
      !lastGroupFound) {
    for (const auto& [name, g] : named)
      if (g.epoch == lastGroup.epoch && g.number == lastGroup.number) lastGroupFound = true;
    if (!lastGroupFound)
      problems.push_back("'" + logPath +
                         "' records changes that no database file of the folder and no journal holds: journals "
                         "(.sdb-journal files) are missing, or database files were replaced by older copies.");
  }
  // Every file that took part in a group a journal holds must hold it too,
  // in its journal or in the file.
  std::set<std::pair<uint64_t, uint64_t>> judged;
  bool told = false;
  for (const auto& [name, groups] : partsHeld)
    for (const GroupId& g : groups) {
      // Each group is judged once across all journals, groups with zero parts are skipped, and at
      // most one such problem is reported.
      if (told || writerAtWork || g.parts == 0 || !judged.insert({g.epoch, g.number}).second) continue;
      std::vector<std::string> holders;
      // Candidates are the listed database files plus every file a journal names, even one that is
      // not in the folder.
      std::set<std::string> files(databases.begin(), databases.end());
      for (const auto& [db, ignored] : partsHeld) files.insert(db);
      for (const std::string& f : files)
        if (holds(f, g)) holders.push_back(f);
      // E.g. g.parts = 3 with holders {A.sdb, B.sdb}: 2 < 3, so one problem names "A.sdb, B.sdb".
      if (holders.size() >= g.parts) continue;
      std::string held;
      for (const std::string& f : holders) held += (held.empty() ? "" : ", ") + f;
      problems.push_back("A change recorded in '" + logPath + "' was made to " + std::to_string(g.parts) +
                         " files together, but only " + held +
                         " hold it: the journal of another file (a .sdb-journal file) is missing, or a database "
                         "file was replaced by an older copy.");
      told = true;
    }
  ownProblems.insert(ownProblems.end(), problems.begin(), problems.end());
  return ownProblems;
}

// Each problem goes on its own line, followed by what to do; nothing is thrown when the list is
// empty.
void RequireFolderWhole(const std::string& dir, const std::string& own) {
  const std::vector<std::string> problems = FolderJournalProblems(dir, own);
  if (problems.empty()) return;
  std::string text;
  for (const std::string& p : problems) text += p + "\n";
  text += "Nothing was changed: no file of the folder was opened for writing. Keep every file of the folder and "
          "copy the whole folder somewhere safe before anything else; 'larkdb apply-journal FILE.sdb' shows what a "
          "journal holds. The files of a data set belong together: its database files (.sdb), their journals "
          "(.sdb-journal) and DataSet.commits. Put the folder back as it was (copy the whole folder, with the "
          "program closed), or replace the data set with a backup through Restore Data Set (larkdb restore "
          "BACKUP DATADIR).";
  throw DataSetRefused(text);
}

}  // namespace lark::engine::container
