// The journals of a folder are used only as the folder's commit log vouches
// for them: a group's part counts under the log it was recorded in and no
// other, and the log keeps its records while a journal of a file that is not
// open may still hold a part.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/src/bytes.h"
#include "tests/engine/dataset/folder_pair.h"

namespace dataset_folder_journals_test {

using namespace lark::engine;
using namespace folder_pair;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> FolderBytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// A commit log in its 32-byte blocks: the header's epoch and flags, then
// one record of `recordEpoch` for each number.
std::string Log(uint64_t headerEpoch, uint32_t flags, uint64_t recordEpoch, const std::vector<uint64_t>& numbers) {
  auto block = [](const char* magic, size_t magicSize, uint32_t word, uint64_t a, uint64_t b, bool header) {
    uint8_t x[32] = {};
    std::memcpy(x, magic, magicSize);
    if (header) {
      PutI64(x + 8, int64_t(a));
      PutU32(x + 16, word);
    } else {
      PutI64(x + 8, int64_t(a));
      PutI64(x + 16, int64_t(b));
    }
    PutU32(x + 28, uint32_t(::crc32(0, x, 28)));
    return std::string(reinterpret_cast<const char*>(x), 32);
  };
  std::string log = block("LLCLOG01", 8, flags, headerEpoch, 0, true);
  for (uint64_t n : numbers) log += block("GRPC", 4, 0, recordEpoch, n, false);
  return log;
}

// Appends a row to both files in one batch in a child that then ends
// without closing them: the group is in both journals and recorded.
void LeaveGroupInJournals(const std::string& dir) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      Pair p(dir, "Child");
      TTblBatch batch(p.Both());
      for (const std::string& db : {p.nameA, p.nameB}) {
        TTblTable t;
        Define(t, db);
        t.Open();
        std::multiset<std::string> ignored;
        Append(t, ignored, 9, "grouped", 10);
        t.Close();
      }
      batch.End();
      _exit(0);  // without closing the files
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(dir + "/A.sdb-journal") && fs::exists(dir + "/B.sdb-journal"));
}

bool HasGroupedRow(const std::multiset<std::string>& rows) {
  for (const std::string& r : rows)
    if (r.rfind("9|grouped|", 0) == 0) return true;
  return false;
}

}  // namespace

TEST(FolderJournals, AGroupCountsOnlyUnderTheLogItWasRecordedIn) {
  enum Outcome { kWithGroup, kWithoutGroup, kRefused };
  const struct {
    const char* what;
    std::function<std::string(uint64_t epoch)> log;  // the log put beside the journals
    Outcome outcome;
  } cases[] = {
      {"its own log", {}, kWithGroup},
      // Flags 0: a log of the layout that does not vouch for its last group.
      {"another epoch's log recording the same number",
       [](uint64_t e) { return Log(e ^ 2, 0, e ^ 2, {1}); }, kRefused},
      {"a log whose record is of another epoch than the log",
       [](uint64_t e) { return Log(e, 0, e ^ 2, {1}); }, kWithoutGroup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f("epochs");
    LeaveGroupInJournals(f.dir);
    const std::string logPath = f.dir + "/DataSet.commits";
    const uint64_t epoch = uint64_t(GetI64(reinterpret_cast<const uint8_t*>(ReadFile(logPath).data()) + 8));
    if (c.log) WriteFile(logPath, c.log(epoch));
    const auto before = FolderBytes(f.dir);
    try {
      Pair p(f.dir, "Open");
      const Rows rows = Read(p);
      EXPECT_NE(c.outcome, kRefused);
      EXPECT_EQ(HasGroupedRow(rows.a), c.outcome == kWithGroup);
      EXPECT_EQ(HasGroupedRow(rows.b), c.outcome == kWithGroup);
    } catch (const DataSetRefused& e) {
      EXPECT_EQ(c.outcome, kRefused) << e.what();
      EXPECT_NE(std::string(e.what()).find("DataSet.commits"), std::string::npos);
      EXPECT_EQ(FolderBytes(f.dir), before);
    }
  }
}

TEST(FolderJournals, TheLogKeepsItsRecordsWhileAFileNotOpenHasAJournal) {
  Folder f("kept_log");
  LeaveGroupInJournals(f.dir);
  {
    // A and a third file of the folder commit a group while B, not open,
    // still has its part of the child's group in its journal.
    TTblDatabase a, c;
    for (auto [d, name, file] : {std::tuple{&a, "KeepA", "A.sdb"}, std::tuple{&c, "KeepC", "C.sdb"}}) {
      d->SetDatabaseName(name);
      d->SetDatabaseFileName(f.dir + "/" + file);
      d->Password = kPassword;
      d->Open();
    }
    TTblTable t;
    Define(t, "KeepC");
    t.CreateTable();
    TTblBatch batch({&a, &c});
    std::multiset<std::string> ignored;
    for (const char* db : {"KeepA", "KeepC"}) {
      TTblTable u;
      Define(u, db);
      u.Open();
      Append(u, ignored, 10, "later", 5);
      u.Close();
    }
    batch.End();
  }
  ASSERT_TRUE(fs::exists(f.dir + "/B.sdb-journal"));
  Pair p(f.dir, "Reopen");
  const Rows rows = Read(p);
  EXPECT_TRUE(HasGroupedRow(rows.a));
  EXPECT_TRUE(HasGroupedRow(rows.b));
}

}  // namespace dataset_folder_journals_test
