// The commit log of a directory of database files, "DataSet.commits": the
// one place where a commit that spans several files (a group) becomes whole.
//
// A group commit writes each file's part to that file's journal, ending in
// a group frame that names the group (journal.h), and syncs every journal;
// only then is the group's record appended here and synced. A journal's part
// of a group counts only when this log records the group, so after a crash
// or a power loss at any moment every file of the group has its part or
// none has: the journals' parts are durable before the record, and the
// record is the single write that decides.
//
// Layout (little-endian), 32-byte blocks:
//
//   0   header: "LLCLOG01", epoch (u64, random, new whenever the log is
//       begun afresh), flags (u32), 8 zero bytes, CRC-32 of bytes 0..27
//       (u32). Flag 1: every database file that took part in a group since
//       the log was begun names its latest group in its container header
//       (page_file.h), so that the log's last group is found in a file or
//       a journal of the folder unless one was lost (folder_journals.h).
//       Logs written before the flag have 0 there.
//   32  records, one per group, in the order of their commits:
//       "GRPC", 0 (u32), epoch (u64), group number (u64), 4 zero bytes,
//       CRC-32 of bytes 0..27 (u32)
//
// A record of another epoch, or one that is torn or fails its CRC, ends the
// log; so do the zero blocks that a writer puts ahead of its records. Group numbers count up from 1 within an epoch. The log is begun
// afresh (a new epoch, no records) when a writer opens it, and only when no
// journal in the directory can still hold a part of a group, so that a
// group is never forgotten while a journal depends on it: every file that
// took part in a group keeps the log open until the file is closed (its
// journal then all in the file and removed), journals of files the process
// does not have open count as holding parts, and the removals of journals
// are made durable before the log forgets their groups.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/src/container/journal.h"

namespace lark::engine::container {

inline constexpr const char* kCommitLogName = "DataSet.commits";

// The groups a log records, read without writing anything; empty when there
// is no log.
class RecordedGroups {
 public:
  enum State { kMissing, kDamaged, kWhole };
  static RecordedGroups Read(const std::string& directory);
  bool Has(const GroupId& g) const { return g.epoch == epoch_ && numbers_.count(g.number) > 0; }
  State state() const { return state_; }
  uint64_t epoch() const { return epoch_; }
  // The number of the last group recorded; 0 when none is.
  uint64_t last() const { return numbers_.empty() ? 0 : *numbers_.rbegin(); }
  // Whether the files name their latest group (flag 1 above).
  bool filesNameGroups() const { return filesNameGroups_; }

 private:
  State state_ = kMissing;
  uint64_t epoch_ = 0;
  bool filesNameGroups_ = false;
  std::set<uint64_t> numbers_;
};

// A writer's commit log, one per directory and process.
class CommitLog {
 public:
  // The log of the directory (ending without "/"); made on first use.
  static std::shared_ptr<CommitLog> ForDirectory(const std::string& directory);
  ~CommitLog();
  CommitLog(const CommitLog&) = delete;
  CommitLog& operator=(const CommitLog&) = delete;

  // The next group's id; begins the log afresh when it may. Throws
  // EngineError naming the log when it cannot be written.
  GroupId Next();
  // Appends and syncs the group's record: the moment the group commits.
  void Record(const GroupId& g);

  const std::string& path() const { return path_; }

 private:
  explicit CommitLog(std::string directory);
  void Open();
  std::string directory_, path_;
  int fd_ = -1;
  uint64_t epoch_ = 0, last_ = 0, end_ = 0;
  // Bytes the file holds (zeros past end_): a record written inside them
  // changes no file size, so its sync waits for the data alone.
  uint64_t allocated_ = 0;
};

// Journal files that processes other than this one may depend on: the
// journals of the directory less those of files this process has open for
// writing (they are registered here while open).
void RegisterOpenJournal(const std::string& journalPath);
void UnregisterOpenJournal(const std::string& journalPath);
// Whether this process has the journal's database file open for writing.
bool JournalOpenHere(const std::string& journalPath);

}  // namespace lark::engine::container
