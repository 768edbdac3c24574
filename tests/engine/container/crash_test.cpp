// A writer in a child process appends, edits and deletes records of tables in
// an encrypted container and is killed with SIGKILL at a random moment, again
// and again. After every kill the database must open, pass the consistency
// check (the same one as `larkdb check`, and larkdb itself when it is built),
// and hold exactly the records of the last table close the writer reported,
// or of the close it was in when it died. Every other round the writer works
// in a batch, whose end commits both tables at once: after a kill in it both
// tables hold the batch's records or neither does. The writer copies its
// journal into the file every 256 KB.
// LL_CRASH_RUNS sets the number of runs (default 15); every 250 runs the
// writer starts over on a new database.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "engine/src/container/page_file.h"
#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/table/data_manager.h"
#include "engine/src/table/database_manager.h"
#include "engine/tbl.h"

namespace container_crash_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

const char kPassword[] = "crash-pw";

void Define(TTblTable& t, const std::string& name) {
  t.DatabaseName = "CrashDb";
  t.TableName = name;
  t.FieldDefs.Clear();
  t.FieldDefs.Add("Name", FieldType::ftString, 40);
  t.FieldDefs.Add("Amount", FieldType::ftCurrency);
  t.FieldDefs.Add("Code", FieldType::ftInteger);
  t.FieldDefs.Add("Note", FieldType::ftMemo);
}

void Bind(TTblDatabase& db, const std::string& file) {
  db.SetDatabaseName("CrashDb");
  db.SetDatabaseFileName(file);
  db.Password = kPassword;
  db.Open();
}

// The writer: never returns; reports each table's record count through
// `report` before every commit (phase 0) and after it (phase 1): a table's
// close, or the end of a batch for both tables.
[[noreturn]] void Writer(const std::string& file, int report, uint32_t seed) {
  std::mt19937 rng(seed);
  TTblDatabase db;
  Bind(db, file);
  auto say = [report](int table, int count, int phase) {
    const int msg[3] = {table, count, phase};
    if (::write(report, msg, sizeof msg) != sizeof msg) _exit(3);
  };
  for (uint64_t round = 0;; ++round) {
    std::unique_ptr<TTblBatch> batch;
    if (round % 2 == 1) batch = std::make_unique<TTblBatch>(std::vector<TTblDatabase*>{&db});
    int counts[2] = {};
    for (const char* name : {"Ledger", "Notes"}) {
      TTblTable t;
      Define(t, name);
      t.Open();
      const int posts = 1 + int(rng() % 60);
      for (int i = 0; i < posts; ++i) {
        if (t.RecordCount() > 0 && rng() % 5 == 0) {
          t.First();
          for (uint32_t k = rng() % uint32_t(t.RecordCount()); k > 0; --k) t.Next();
          t.Delete();
          continue;
        }
        if (t.RecordCount() > 0 && rng() % 3 == 0) {
          t.First();
          for (uint32_t k = rng() % uint32_t(t.RecordCount()); k > 0; --k) t.Next();
          t.Edit();
        } else {
          t.Insert();
        }
        t.FieldByName("Name").SetAsString("row " + std::to_string(rng() % 100000));
        t.FieldByName("Amount").SetAsFloat(double(rng() % 1000000) / 100);
        t.FieldByName("Code").SetAsInteger(int32_t(rng() % 1000));
        t.FieldByName("Note").SetAsString(std::string(rng() % 3000, char('a' + rng() % 26)));
        t.Post();
      }
      const int table = name[0] == 'L' ? 0 : 1;
      counts[table] = t.RecordCount();
      if (!batch) say(table, counts[table], 0);
      t.Close();
      if (!batch) say(table, counts[table], 1);
    }
    if (batch) {
      for (int table : {0, 1}) say(table, counts[table], 0);
      batch->End();
      for (int table : {0, 1}) say(table, counts[table], 1);
    }
  }
}

// Opens the database and checks its storage and every table, as larkdb
// check does; a failure to open is a problem like any other.
std::vector<std::string> Check(const std::string& file, std::map<std::string, int>& counts) {
  std::vector<std::string> problems;
  try {
    TTblDatabase db;
    Bind(db, file);
    problems = db.CheckStorage();
    auto mgr = TblInternals::Manager(db);
    for (auto& name : mgr->TableNames()) {
      try {
        auto m = mgr->OpenTable(name, true);
        for (auto& p : m->Check()) problems.push_back(name + ": " + p);
        counts[name] = int(m->RecordCount());
        mgr->ReleaseTable(m);
      } catch (const std::exception& e) {
        problems.push_back("Table \"" + name + "\": " + e.what());
      }
    }
  } catch (const std::exception& e) {
    problems.push_back(std::string("open: ") + e.what());
  }
  return problems;
}

// A new encrypted database file with the writer's two empty tables.
void MakeDatabase(const std::string& file) {
  TTblDatabase db;
  Bind(db, file);
  for (const char* name : {"Ledger", "Notes"}) {
    TTblTable t;
    Define(t, name);
    t.CreateTable();
  }
}

// larkdb next to the test binaries, when it is built: 0 when its check finds
// nothing but older index files, 1 when it finds more, -1 without larkdb.
int RunLarkdbCheck(const std::string& file) {
  const fs::path larkdb = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine" / "larkdb";
  if (!fs::exists(larkdb)) return -1;
  int out[2];
  if (pipe(out) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    ::setenv("LEDGERLARK_DB_PASSWORD", kPassword, 1);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    execl(larkdb.c_str(), "larkdb", "check", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return 1;
  if (WEXITSTATUS(status) == 0) return 0;
  std::cout << "larkdb check: " << text << std::endl;
  return 1;
}

constexpr int kRunsPerDatabase = 250;

TEST(ContainerCrash, KilledWriterLeavesAnOpenableConsistentDatabase) {
  const int runs = std::getenv("LL_CRASH_RUNS") ? std::atoi(std::getenv("LL_CRASH_RUNS")) : 15;
  char tmpl[] = "/tmp/ll_crash_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string file = dir + "/Crash.sdb";
  std::mt19937 rng(20261213);
  std::map<std::string, int> committed;
  std::map<std::string, int> closing;  // the count of a close under way
  int failed = 0, larkdbFailed = 0, larkdbRuns = 0;
  for (int run = 0; run < runs; ++run) {
    // A new database now and then: checking the whole file after every kill
    // would otherwise slow a long run down as the tables grow.
    if (run % kRunsPerDatabase == 0) {
      fs::remove(file);
      fs::remove(file + "-journal");
      MakeDatabase(file);
      committed = {{"Ledger", 0}, {"Notes", 0}};
    }
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    if (child == 0) {
      ::close(pipefd[0]);
      // Small checkpoints, so that kills also land in copies into the file
      // and in journals begun in a file an earlier journal left.
      container::SetCheckpointBytesForTests(256u << 10);
      try {
        Writer(file, pipefd[1], rng());
      } catch (...) {
        _exit(2);
      }
    }
    ::close(pipefd[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 600));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself in run " << run;
    closing.clear();
    int msg[3];
    while (::read(pipefd[0], msg, sizeof msg) == sizeof msg) {
      const std::string table = msg[0] == 0 ? "Ledger" : "Notes";
      if (msg[2] == 0) {
        closing[table] = msg[1];
      } else {
        committed[table] = msg[1];
        closing.erase(table);
      }
    }
    ::close(pipefd[0]);

    std::map<std::string, int> counts;
    std::vector<std::string> problems = Check(file, counts);
    if (closing.size() == 2) {  // killed ending a batch
      const bool none = counts["Ledger"] == committed["Ledger"] && counts["Notes"] == committed["Notes"];
      const bool all = counts["Ledger"] == closing["Ledger"] && counts["Notes"] == closing["Notes"];
      if (!none && !all) problems.push_back("a batch was committed in part");
    }
    for (auto& [name, n] : committed) {
      if (closing.count(name) && counts[name] == closing[name]) n = closing[name];
      if (counts[name] != n)
        problems.push_back(name + " holds " + std::to_string(counts[name]) + " records, not the " +
                           std::to_string(n) + " of its last close");
    }
    if (!problems.empty()) {
      ++failed;
      ADD_FAILURE() << "run " << run << ": " << problems.front();
    }
    const int rc = RunLarkdbCheck(file);
    if (rc >= 0) {
      ++larkdbRuns;
      if (rc != 0) ++larkdbFailed;
    }
  }
  std::cout << "crash runs: " << runs << ", failed: " << failed << ", larkdb check runs: " << larkdbRuns
            << ", failed: " << larkdbFailed << std::endl;
  EXPECT_EQ(larkdbFailed, 0);
  fs::remove_all(dir);
}

// A reader in another process beside a busy writer, which copies its journal
// into the file every few commits: every look sees a whole commit.
TEST(ContainerCrash, AReaderBesideAWriterSeesOnlyWholeCommits) {
  char tmpl[] = "/tmp/ll_reader_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string file = dir + "/Busy.sdb";
  MakeDatabase(file);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t child = fork();
  if (child == 0) {
    ::close(pipefd[0]);
    container::SetCheckpointBytesForTests(64u << 10);
    try {
      Writer(file, pipefd[1], 7);
    } catch (...) {
      _exit(2);
    }
  }
  ::close(pipefd[1]);
  int msg[3];
  ASSERT_EQ(::read(pipefd[0], msg, sizeof msg), ssize_t(sizeof msg));  // the writer has the file
  ::fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
  int failed = 0;
  for (int i = 0; i < 100; ++i) {
    while (::read(pipefd[0], msg, sizeof msg) > 0) {
    }
    std::map<std::string, int> counts;
    std::vector<std::string> problems = Check(file, counts);
    if (i % 10 == 0 && RunLarkdbCheck(file) > 0) problems.push_back("larkdb check failed");
    if (!problems.empty() && failed++ == 0) ADD_FAILURE() << "look " << i << ": " << problems.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ::close(pipefd[0]);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
  EXPECT_EQ(failed, 0);
  fs::remove_all(dir);
}

}  // namespace

}  // namespace container_crash_test
