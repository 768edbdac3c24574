// A batch over two database files of one folder is one transaction: a writer
// stopped in the middle of any of its writes leaves both files with the
// batch or both without it; a failed write or sync is an error that keeps
// nothing of the batch; an exception or a cancelled inner batch keeps
// nothing either, and the databases go on working afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/src/container/file_io.h"
#include "engine/src/container/page_file.h"
#include "engine/tbl.h"

namespace dataset_batch_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

// Counts down the writes left before the stop. Zero means no stop is pending.
size_t g_writesLeft = 0;
// Hook for the write limit: given the length of a write, it returns how many bytes may go out. The
// write that brings the count to zero is cut to half (4096 becomes 2048), and every other write
// passes whole.
size_t StopAtWrite(size_t n) {
  if (g_writesLeft == 0) return n;
  return --g_writesLeft == 0 ? n / 2 : n;
}

// Fails the k-th write or sync of a file whose name ends in `match`.
class FailingIo : public container::FileIo {
 public:
  // The path suffix whose files are watched.
  std::string match;
  // Counts down matching calls. The call that brings it to 0 fails; after that the count stays 0
  // and nothing else fails.
  int failAt = 0;
  int err = ENOSPC;
  // Chooses whether writes or syncs fail; the other kind always passes through.
  bool syncs = false;
  ssize_t Pwrite(int fd, const void* src, size_t n, off_t off) override {
    if (!syncs && Hit(fd)) return -1;
    return FileIo::Pwrite(fd, src, n, off);
  }
  int Sync(int fd, bool metadata) override {
    if (syncs && Hit(fd)) return -1;
    return FileIo::Sync(fd, metadata);
  }
  // Files whose path ends in match are watched. Any other open removes its fd from the watch set,
  // because fd numbers are reused after a close and a recycled number must not stay watched.
  int Open(const std::string& path, int flags, mode_t mode) override {
    const int fd = FileIo::Open(path, flags, mode);
    const bool ends = path.size() >= match.size() && path.compare(path.size() - match.size(), match.size(), match) == 0;
    if (fd >= 0 && ends) watched_.insert(fd);
    else watched_.erase(fd);
    return fd;
  }

 private:
  // Unwatched fds do not use up the count. With failAt = 1 the first watched call decrements it to
  // 0, sets errno and fails.
  bool Hit(int fd) {
    if (!watched_.count(fd) || failAt <= 0 || --failAt > 0) return false;
    errno = err;
    return true;
  }
  std::set<int> watched_;
};

// Two password-protected database files, BatchA and BatchB, each holding an empty Rows table, in a
// temporary folder named after the process. The destructor disconnects before removing the folder.
struct TwoFiles {
  std::string dir;
  TTblDatabase a, b;
  TwoFiles() {
    // The process id keeps parallel test processes apart, and remove_all clears anything left by
    // an earlier run.
    dir = (fs::temp_directory_path() / ("ll_batch_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    Connect();
    for (const char* db : {"BatchA", "BatchB"}) {
      TTblTable t;
      Define(t, db);
      t.CreateTable();
    }
  }
  ~TwoFiles() {
    Disconnect();
    fs::remove_all(dir);
  }
  void Connect() {
    // Tables reach these databases through their DatabaseName, BatchA or BatchB.
    for (auto [d, name] : {std::pair{&a, "BatchA"}, std::pair{&b, "BatchB"}}) {
      d->SetDatabaseName(name);
      d->SetDatabaseFileName(dir + "/" + name + ".sdb");
      d->Password = "batch pw";
      d->Open();
    }
  }
  void Disconnect() {
    a.Close();
    b.Close();
  }
  // Clearing FieldDefs first lets Define run again on a table that already has definitions.
  static void Define(TTblTable& t, const char* db) {
    t.DatabaseName = db;
    t.TableName = "Rows";
    t.FieldDefs.Clear();
    t.FieldDefs.Add("Name", FieldType::ftString, 20);
    t.FieldDefs.Add("Code", FieldType::ftInteger);
  }
  // Opens, appends one row named "r<code>", posts and closes. Inside a batch, the post becomes
  // part of that batch.
  static void Add(const char* db, int code) {
    TTblTable t;
    Define(t, db);
    t.Open();
    t.Append();
    t.FieldByName("Name").SetAsString("r" + std::to_string(code));
    t.FieldByName("Code").SetAsInteger(code);
    t.Post();
    t.Close();
  }
  static int Count(const char* db) {
    TTblTable t;
    Define(t, db);
    t.Open();
    const int n = t.RecordCount();
    t.Close();
    return n;
  }
  std::vector<TTblDatabase*> Both() { return {&a, &b}; }
};

}  // namespace

// For k = 1, 2, ... a forked child runs the batch with its k-th write cut short. The parent then
// reopens and requires either the state before the batch (1, 1) or the state after it (51, 2). The
// loop ends at the first child that exits with 0, and k is capped at 400.
TEST(Batch, AWriterStoppedInAnyWriteLeavesBothFilesWithTheBatchOrWithout) {
  for (size_t k = 1;; ++k) {
    SCOPED_TRACE("stopped in write " + std::to_string(k));
    TwoFiles f;
    TwoFiles::Add("BatchA", 1);
    TwoFiles::Add("BatchB", 1);
    // The parent lets go of both databases before forking and reconnects only after the child has
    // ended, so it sees only what reached the files.
    f.Disconnect();
    const pid_t child = fork();
    if (child == 0) {
      f.Connect();
      g_writesLeft = k;
      container::SetWriteLimitForTests(StopAtWrite);
      // A table kept open across the batch counts as much as closed ones.
      TTblTable open;
      TwoFiles::Define(open, "BatchB");
      open.Open();
      {
        TTblBatch batch(f.Both());
        // 50 rows into A plus one row into B through the table left open, giving 51 and 2 when the
        // batch commits.
        for (int i = 0; i < 50; ++i) TwoFiles::Add("BatchA", 100 + i);
        open.Append();
        open.FieldByName("Code").SetAsInteger(7);
        open.Post();
        batch.End();
      }
      container::SetWriteLimitForTests(nullptr);
      // _exit ends the child without running destructors, so nothing is closed or flushed after
      // the cut write.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    f.Connect();
    const int inA = TwoFiles::Count("BatchA"), inB = TwoFiles::Count("BatchB");
    EXPECT_TRUE((inA == 1 && inB == 1) || (inA == 51 && inB == 2)) << inA << " " << inB;
    // CheckStorage lists the problems it finds, so an empty list means BatchA's storage is
    // consistent.
    EXPECT_TRUE(f.a.CheckStorage().empty());
    // Exit status 0 means this child got through End, so its batch must be present.
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(inA, 51);
      break;
    }
    ASSERT_LT(k, 400u);
  }
}

TEST(Batch, AFailedWriteOrSyncKeepsNothingAndSaysWhy) {
  // match is the suffix of the file to fail, and says is the system error text the message must
  // contain.
  struct Case {
    const char* what;
    std::string match;
    bool syncs;
    int err;
    std::string says;
  };
  const Case cases[] = {
      {"full disk in a journal", "BatchB.sdb-journal", false, ENOSPC, "No space left on device"},
      {"full disk in the commit log", "DataSet.commits", false, ENOSPC, "No space left on device"},
      {"a journal's sync fails", "BatchA.sdb-journal", true, EIO, "Input/output error"},
      {"the commit log's sync fails", "DataSet.commits", true, EIO, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoFiles f;
    TwoFiles::Add("BatchA", 1);
    FailingIo io;
    io.match = c.match;
    io.syncs = c.syncs;
    io.err = c.err;
    // The first matching write or sync fails.
    io.failAt = 1;
    // Reconnecting after the IO is installed sends the opens through FailingIo::Open, so the
    // watched fds are recorded.
    f.Disconnect();
    container::SetFileIoForTests(&io);
    f.Connect();
    std::string error;
    try {
      TTblBatch batch(f.Both());
      TwoFiles::Add("BatchA", 2);
      TwoFiles::Add("BatchB", 2);
      batch.End();
    } catch (const EngineError& e) {
      error = e.what();
    }
    container::SetFileIoForTests(nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The message also names the file: the first six characters of match, such as "BatchB" or
    // "DataSe".
    EXPECT_NE(error.find(c.match.substr(0, 6)), std::string::npos) << error;
    EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
    EXPECT_EQ(TwoFiles::Count("BatchB"), 0);
    // Work goes on, and what was refused does not come back at the next open.
    {
      // FailingIo is removed and its count is spent, so this batch must succeed.
      TTblBatch batch(f.Both());
      TwoFiles::Add("BatchB", 3);
      batch.End();
    }
    // Reopening shows that the refused rows are not brought back at open.
    f.Disconnect();
    f.Connect();
    EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
    EXPECT_EQ(TwoFiles::Count("BatchB"), 1);
  }
}

// A batch left by an exception, without End, keeps nothing. A cancelled inner batch makes the
// outer End throw, and it discards the outer batch's own row too.
TEST(Batch, AnExceptionOrACancelledInnerBatchKeepsNothing) {
  TwoFiles f;
  TwoFiles::Add("BatchA", 1);
  try {
    TTblBatch batch(f.Both());
    TwoFiles::Add("BatchA", 2);
    TwoFiles::Add("BatchB", 2);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
  EXPECT_EQ(TwoFiles::Count("BatchB"), 0);

  TTblBatch outer(f.Both());
  TwoFiles::Add("BatchA", 3);
  {
    TTblBatch inner(f.Both());
    TwoFiles::Add("BatchB", 3);
    inner.Cancel();
  }
  EXPECT_THROW(outer.End(), EngineError);
  EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
  EXPECT_EQ(TwoFiles::Count("BatchB"), 0);
  f.Disconnect();
  f.Connect();
  EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
}

TEST(Batch, ACopyIntoTheFileThatFailsAfterTheCommitLosesNothing) {
  TwoFiles f;
  TwoFiles::Add("BatchA", 1);
  FailingIo io;
  // Only the main file matches: "BatchA.sdb-journal" does not end in "BatchA.sdb".
  io.match = "BatchA.sdb";
  io.failAt = 1;
  f.Disconnect();
  // A checkpoint size of 1 byte makes every commit copy into the database file at once, so the
  // failing write comes after the batch is committed.
  container::SetCheckpointBytesForTests(1);
  container::SetFileIoForTests(&io);
  f.Connect();
  std::vector<std::string> told;
  // Collects engine messages, so the test can check that the failure was reported rather than
  // thrown.
  SetEngineMessageHandler([&told](const std::string& text) { told.push_back(text); });
  {
    TTblBatch batch(f.Both());
    TwoFiles::Add("BatchA", 2);
    TwoFiles::Add("BatchB", 2);
    EXPECT_NO_THROW(batch.End());
  }
  SetEngineMessageHandler(nullptr);
  container::SetFileIoForTests(nullptr);
  // Puts the checkpoint size back to 4 MiB (4u << 20 = 4194304).
  container::SetCheckpointBytesForTests(4u << 20);
  // Told as saved work, with what failed afterwards.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("The changes were saved, but copying them into database file '", 0), 0u) << told[0];
  EXPECT_NE(told[0].find("BatchA.sdb"), std::string::npos) << told[0];
  EXPECT_EQ(io.failAt, 0);  // the copy into the file did fail
  // The committed rows are visible at once and again after reopening, so the failed copy lost
  // nothing.
  EXPECT_EQ(TwoFiles::Count("BatchA"), 2);
  f.Disconnect();
  f.Connect();
  EXPECT_EQ(TwoFiles::Count("BatchA"), 2);
  EXPECT_EQ(TwoFiles::Count("BatchB"), 1);
}

// A refusal before the first change (a check that fails) is no failed write:
// the outer batch keeps its work, and tables stay open.
TEST(Batch, ABatchLetGoBeforeAnyChangeLeavesEverythingAsItWas) {
  TwoFiles f;
  TTblTable open;
  TwoFiles::Define(open, "BatchB");
  open.Open();
  TTblBatch outer(f.Both());
  TwoFiles::Add("BatchA", 1);
  try {
    // The inner batch is dropped by an exception before any change. Unlike Cancel, this leaves the
    // outer End free to succeed.
    TTblBatch inner(f.Both());
    throw std::runtime_error("refused before writing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_NO_THROW(outer.End());
  EXPECT_TRUE(open.Active());
  EXPECT_EQ(TwoFiles::Count("BatchA"), 1);
  try {
    // A lone batch dropped the same way must not close the table that is held open.
    TTblBatch alone(f.Both());
    throw std::runtime_error("refused before writing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(open.Active());
  open.Close();
}

}  // namespace dataset_batch_test
