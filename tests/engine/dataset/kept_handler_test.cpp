// Tables of a connected database file keep their handler after the last
// cursor closes: the next open must still see the table as it is on disk,
// with its own password checked, and a process that dies with the handler
// kept must leave a table that opens whole. A batch of commits is kept whole
// or not at all by a process that dies.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/src/container/page_file.h"
#include "engine/tbl.h"
#include "tests/engine/dataset/error_text.h"
#include "tests/engine/dataset/table_rewrites.h"

namespace dataset_kept_handler_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

// A connected encrypted database file "KeptDb" in a fresh directory.
struct KeptDb {
  std::string dir, file;
  TTblDatabase db;
  KeptDb() {
    dir = (fs::temp_directory_path() / ("ll_kept_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir + "/Kept.sdb";
    Connect(db);
  }
  ~KeptDb() {
    db.Close();
    fs::remove_all(dir);
  }
  void Connect(TTblDatabase& d) const {
    d.SetDatabaseName("KeptDb");
    d.SetDatabaseFileName(file);
    d.Password = "kept pw";
    d.Open();
  }
};

void Define(TTblTable& t, const std::string& password = {}) {
  t.DatabaseName = "KeptDb";
  t.TableName = "Accounts";
  t.Password = password;
  t.FieldDefs.Clear();
  t.FieldDefs.Add("Name", FieldType::ftString, 30);
  t.FieldDefs.Add("Code", FieldType::ftInteger);
  t.IndexDefs.Clear();
  t.IndexDefs.Add("NameIndex", "Name");
}

void Add(TTblTable& t, const std::string& name, int code) {
  t.Insert();
  t.FieldByName("Name").SetAsString(name);
  t.FieldByName("Code").SetAsInteger(code);
  t.Post();
}

// A new Accounts table of `rows` rows named n1000, n1001... with codes 0, 1...
void CreateAccounts(int rows) {
  TTblTable t;
  Define(t);
  t.CreateTable();
  t.Open();
  for (int i = 0; i < rows; ++i) Add(t, "n" + std::to_string(1000 + i), i);
  t.Close();
}

// Names in NameIndex order, from a table opened and closed for the purpose.
std::vector<std::string> NamesInOrder() {
  TTblTable t;
  Define(t);
  return test::NamesInOrder(t);
}

// Opens, renames the row with `code`, closes.
void Rename(int code, const std::string& to) {
  TTblTable t;
  Define(t);
  t.Open();
  ASSERT_TRUE(t.Locate("Code", TTblValue(int64_t(code))));
  t.Edit();
  t.FieldByName("Name").SetAsString(to);
  t.Post();
  t.Close();
}

}  // namespace

TEST(KeptTables, ReopenFollowsEditsAndReplacedTableFiles) {
  KeptDb kd;
  TTblTable t;
  Define(t);
  t.CreateTable();
  t.Open();
  Add(t, "b", 1);
  Add(t, "c", 2);
  t.Close();
  Rename(2, "a");
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"a", "b"}));

  // Each of these replaces the files behind a kept handler.
  for (const test::TableRewrite& c : test::TableRewrites()) {
    SCOPED_TRACE(c.what);
    Define(t);
    t.CreateTable();
    t.Open();
    Add(t, "b", 1);
    Add(t, "a", 2);
    t.Close();
    c.rewrite(t);
    EXPECT_EQ(NamesInOrder(), c.names) << c.what;
    Define(t);
    Add(*[&] {
      t.Open();
      return &t;
    }(), "z", 9);
    t.Close();
    std::vector<std::string> withZ = c.names;
    withZ.push_back("z");
    EXPECT_EQ(NamesInOrder(), withZ) << c.what;
    if (std::string(c.what) == "restructure") {
      TTblTable r;
      r.DatabaseName = "KeptDb";
      r.TableName = "Accounts";
      r.Open();
      EXPECT_NE(r.FindField("Extra"), nullptr);
    }
  }
}

TEST(KeptTables, OwnPasswordAndReadOnlyAreHonouredAgain) {
  KeptDb kd;
  TTblTable t;
  Define(t, "table pw");
  t.CreateTable();
  t.Open();
  Add(t, "a", 1);
  t.Close();

  TTblTable other;
  Define(other, "wrong");
  EXPECT_EQ(Message([&] { other.Open(); }), "TTblDataset.OpenTable - invalid password.");
  Define(other);
  EXPECT_EQ(Message([&] { other.Open(); }), "TTblDataset.OpenTable - no password specified.");

  Define(other, "table pw");
  other.ReadOnly = true;
  other.Open();
  EXPECT_EQ(Message([&] { other.Edit(); }), "Error in TTblDataSet.InternalPost - table is read only.");
  other.Close();
  other.ReadOnly = false;
  other.Open();
  other.Edit();
  other.FieldByName("Code").SetAsInteger(5);
  other.Post();
  other.Close();
  t.Open();
  EXPECT_EQ(t.FieldByName("Code").AsInteger(), 5);
}

// A writer that ends without closing its database (as if killed) after
// closing the table: the index file it kept back must not be taken as
// current, and every closed change is there.
TEST(KeptTables, DyingWithKeptHandlersLosesNoClosedChange) {
  KeptDb kd;
  CreateAccounts(200);
  kd.db.Close();
  const pid_t child = fork();
  if (child == 0) {
    kd.Connect(kd.db);
    Rename(5, "a first");    // moves in NameIndex
    Rename(150, "zz last");
    TTblTable t;
    Define(t);
    t.Open();
    Add(t, "b second", 500);
    t.First();
    t.Delete();  // the record moved into the hole changes place
    t.Close();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  kd.Connect(kd.db);
  const auto names = NamesInOrder();
  ASSERT_EQ(names.size(), 200u);
  EXPECT_EQ(names.front(), "a first");
  EXPECT_EQ(names[1], "b second");
  EXPECT_EQ(names.back(), "zz last");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_TRUE(kd.db.CheckStorage().empty());
}

TEST(KeptTables, DyingInsideABatchKeepsNoneOfItAndAfterItsEndAllOfIt) {
  struct Case {
    const char* what;
    int nesting, ended;
    size_t spillBytes;  // small: uncommitted pages reach the journal early
    bool kept;
  };
  const Case cases[] = {
      {"died inside", 1, 0, size_t(16) << 20, false},
      {"died inside, pages spilled", 1, 0, 1, false},
      {"died after the inner end only", 2, 1, size_t(16) << 20, false},
      {"died after the end", 1, 1, size_t(16) << 20, true},
      {"died after the end, pages spilled", 2, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptDb kd;
    TTblTable payees;
    Define(payees);
    payees.TableName = "Payees";
    payees.CreateTable();
    CreateAccounts(20);
    kd.db.Close();
    const pid_t child = fork();
    if (child == 0) {
      container::SetSpillBytesForTests(c.spillBytes);
      kd.Connect(kd.db);
      std::vector<std::unique_ptr<TTblBatch>> batches;
      for (int i = 0; i < c.nesting; ++i) batches.push_back(std::make_unique<TTblBatch>(std::vector{&kd.db}));
      Rename(3, "renamed");
      TTblTable t;
      Define(t);
      t.Open();
      for (int i = 0; i < 300; ++i) Add(t, "m" + std::to_string(i), 1000 + i);
      t.Close();
      payees.Open();
      Add(payees, "payee", 1);
      payees.Close();
      for (int i = 0; i < c.ended; ++i) batches[size_t(c.nesting - 1 - i)]->End();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    kd.Connect(kd.db);
    const auto names = NamesInOrder();
    EXPECT_EQ(names.size(), c.kept ? 320u : 20u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "renamed"), c.kept ? 1 : 0);
    payees.Open();
    EXPECT_EQ(payees.RecordCount(), c.kept ? 1 : 0);
    payees.Close();
    EXPECT_TRUE(kd.db.CheckStorage().empty());
  }
}

// The journal holds committed changes until they are copied into the file;
// a checkpoint copies them at once, so that the file alone holds them.
TEST(KeptTables, ACheckpointPutsCommittedChangesIntoTheFileItself) {
  KeptDb kd;
  CreateAccounts(3);
  Rename(1, "renamed");
  // What a copy of the file alone, without its journal, holds.
  auto copyHolds = [&](const std::string& name) -> std::string {
    const std::string copy = kd.dir + "/" + name + ".sdb";
    fs::copy_file(kd.file, copy);
    TTblDatabase d;
    d.SetDatabaseName(name);
    d.SetDatabaseFileName(copy);
    d.Password = "kept pw";
    d.Open();
    std::string names;
    try {
      TTblTable t;
      t.DatabaseName = name;
      t.TableName = "Accounts";
      t.SetIndexName("NameIndex");
      t.Open();
      for (t.First(); !t.Eof(); t.Next()) names += t.FieldByName("Name").AsString() + " ";
      t.Close();
    } catch (const std::exception&) {
      names = "no table";
    }
    d.Close();
    return names;
  };
  EXPECT_EQ(copyHolds("Before"), "no table");
  kd.db.Checkpoint();
  EXPECT_EQ(copyHolds("After"), "n1000 n1002 renamed ");
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"n1000", "n1002", "renamed"}));
}

}  // namespace dataset_kept_handler_test
