// Tables of a directory database keep their handler after the last cursor
// closes, although another process may change the table files meanwhile
// (a directory has no lock). Another process is a forked child that names
// the directory another way, so that it has handlers of its own, and ends
// without closing anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/table/database_manager.h"
#include "engine/tbl.h"
#include "tests/engine/dataset/error_text.h"
#include "tests/engine/dataset/table_rewrites.h"

namespace dataset_kept_directory_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

// A fresh directory, and a database object connected to it.
struct KeptDir {
  std::string dir;
  TTblDatabase db;
  KeptDir() {
    dir = (fs::temp_directory_path() / ("ll_keptdir_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    db.SetDatabaseName(dir);
    db.Open();
  }
  ~KeptDir() {
    db.Close();
    fs::remove_all(dir);
  }
  // The handler a cursor on Accounts gets now; the parked one when it is
  // reused.
  std::shared_ptr<TTblDataManager> Handler() const {
    auto mgr = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kDirectory, dir);
    auto m = mgr->OpenTable("Accounts", false);
    mgr->ReleaseTable(m);
    return m;
  }
};

void Define(TTblTable& t, const std::string& database) {
  t.DatabaseName = database;
  t.TableName = "Accounts";
  t.FieldDefs.Clear();
  t.FieldDefs.Add("Name", FieldType::ftString, 30);
  t.IndexDefs.Clear();
  t.IndexDefs.Add("NameIndex", "Name");
}

void Add(const std::string& database, const std::string& name) {
  TTblTable t;
  Define(t, database);
  t.Open();
  t.Insert();
  t.FieldByName("Name").SetAsString(name);
  t.Post();
  t.Close();
}

void Rename(const std::string& database, const std::string& from, const std::string& to) {
  TTblTable t;
  Define(t, database);
  t.Open();
  ASSERT_TRUE(t.Locate("Name", TTblValue(from)));
  t.Edit();
  t.FieldByName("Name").SetAsString(to);
  t.Post();
  t.Close();
}

std::vector<std::string> NamesInOrder(const std::string& database) {
  TTblTable t;
  Define(t, database);
  return test::NamesInOrder(t);
}

// Accounts with rows "b" and "a", written and parked by this process, its
// index file complete (an edit leaves it so).
void CreateAccounts(const std::string& database) {
  TTblTable t;
  Define(t, database);
  t.CreateTable();
  Add(database, "b");
  Add(database, "x");
  Rename(database, "x", "a");
}

// Runs `change` in a child process.
void InOtherProcess(const std::function<void()>& change) {
  const pid_t child = fork();
  if (child == 0) {
    // Failures reported before the fork are not the child's.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    try {
      change();
    } catch (...) {
      _exit(1);
    }
    _exit(result->total_part_count() != before ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(KeptDirectoryTables, AnotherProcessesChangeIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir, const std::string& other)> change;
    std::vector<std::string> names;  // empty: the table is gone
  };
  const Case cases[] = {
      {"records added", [](const std::string&, const std::string& other) { Add(other, "c"); }, {"a", "b", "c"}},
      // As if within one tick of the file system's clock: the files keep
      // their size and times, and only their contents tell.
      {"record renamed, same size and times",
       [](const std::string& dir, const std::string& other) {
         struct stat dat {}, idx {};
         ASSERT_EQ(::stat((dir + "/Accounts.dat").c_str(), &dat), 0);
         ASSERT_EQ(::stat((dir + "/Accounts.idx").c_str(), &idx), 0);
         Rename(other, "a", "d");
         const timespec datTimes[2] = {dat.st_atim, dat.st_mtim}, idxTimes[2] = {idx.st_atim, idx.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/Accounts.dat").c_str(), datTimes, 0), 0);
         ASSERT_EQ(::utimensat(AT_FDCWD, (dir + "/Accounts.idx").c_str(), idxTimes, 0), 0);
       },
       {"b", "d"}},
      // Same bytes in a new file: only the identity of the index file tells.
      {"index file replaced",
       [](const std::string& dir, const std::string&) {
         fs::copy_file(dir + "/Accounts.idx", dir + "/copy");
         fs::rename(dir + "/copy", dir + "/Accounts.idx");
       },
       {"a", "b"}},
      {"table removed",
       [](const std::string&, const std::string& other) {
         TTblTable t;
         Define(t, other);
         t.DeleteTable();
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptDir kd;
    const std::string other = kd.dir + "/.";
    CreateAccounts(kd.dir);
    const auto parked = kd.Handler();
    InOtherProcess([&] { c.change(kd.dir, other); });
    if (c.names.empty()) {
      EXPECT_EQ(Message([&] { NamesInOrder(kd.dir); }), "TTblDataset.OpenTable - table \"Accounts\" does not exist.");
      kd.db.Close();
      EXPECT_FALSE(fs::exists(kd.dir + "/Accounts.dat"));
      continue;
    }
    EXPECT_EQ(NamesInOrder(kd.dir), c.names);
    EXPECT_NE(kd.Handler(), parked);
  }
}

// The parked handler's last close, at disconnect, writes nothing over the
// other process's rows, and leaves files that agree with each other.
TEST(KeptDirectoryTables, DisconnectAfterAnotherProcessesChangeKeepsIt) {
  KeptDir kd;
  const std::string other = kd.dir + "/.";
  CreateAccounts(kd.dir);
  Rename(kd.dir, "b", "e");
  InOtherProcess([&] {
    Rename(other, "a", "f");
    Add(other, "c");
  });
  const auto contents = [&] {
    std::string r;
    for (const char* ext : {".dat", ".idx"}) {
      std::ifstream in(kd.dir + "/Accounts" + ext, std::ios::binary);
      r += std::string(std::istreambuf_iterator<char>(in), {}) + '|';
    }
    return r;
  };
  const std::string left = contents();
  kd.db.Close();
  EXPECT_EQ(contents(), left);
  kd.db.Open();
  EXPECT_EQ(NamesInOrder(kd.dir), (std::vector<std::string>{"c", "e", "f"}));
  auto mgr = TblInternals::Manager(kd.db);
  auto m = mgr->OpenTable("Accounts", true);
  EXPECT_TRUE(m->Check().empty());
  mgr->ReleaseTable(m);
}

// Unchanged files give the parked handler back, also after this process's
// own writes through it, and also to a directory named by tables alone.
TEST(KeptDirectoryTables, UnchangedFilesReuseTheParkedHandler) {
  KeptDir kd;
  CreateAccounts(kd.dir);
  const auto parked = kd.Handler();
  Add(kd.dir, "c");
  Rename(kd.dir, "a", "d");
  EXPECT_EQ(kd.Handler(), parked);
  EXPECT_EQ(NamesInOrder(kd.dir), (std::vector<std::string>{"b", "c", "d"}));

  // No database object and no reference left here: the parked handler must
  // outlast the tables' own hold on the directory.
  const std::string bare = kd.dir + "/bare";
  fs::create_directories(bare);
  CreateAccounts(bare);
  std::weak_ptr<TTblDataManager> first;
  {
    auto mgr = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kDirectory, bare);
    auto m = mgr->OpenTable("Accounts", false);
    first = m;
    mgr->ReleaseTable(m);
  }
  Add(bare, "c");
  auto mgr = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kDirectory, bare);
  auto m = mgr->OpenTable("Accounts", false);
  EXPECT_EQ(m, first.lock());
  EXPECT_EQ(m->RecordCount(), 3u);
  mgr->ReleaseTable(m);
}

// This process's own rewrites of the table files end the parked handler
// first, so the next cursor sees the new files.
TEST(KeptDirectoryTables, OwnRewritesOfTheTableFilesAreSeen) {
  for (const test::TableRewrite& c : test::TableRewrites()) {
    SCOPED_TRACE(c.what);
    KeptDir kd;
    CreateAccounts(kd.dir);
    TTblTable t;
    Define(t, kd.dir);
    c.rewrite(t);
    EXPECT_EQ(NamesInOrder(kd.dir), c.names);
    Add(kd.dir, "z");
    std::vector<std::string> withZ = c.names;
    withZ.push_back("z");
    EXPECT_EQ(NamesInOrder(kd.dir), withZ);
  }
}

}  // namespace dataset_kept_directory_test
