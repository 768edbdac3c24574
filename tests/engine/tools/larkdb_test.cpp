// larkdb run as users run it, on a directory database made through the engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/tbl.h"

namespace tools_larkdb_test {

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

// The tool sits in the engine's build folder, beside this test's folder.
fs::path Tool() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "engine" / "larkdb"; }

struct Result {
  int status;
  std::string out;
};

Result RunTool(const std::string& args) {
  std::string cmd = Tool().string() + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int st = ::pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

class Larkdb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tool())) GTEST_SKIP() << "larkdb not built";
    dir_ = fs::temp_directory_path() / ("ll_larkdb_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    TTblTable t;
    t.DatabaseName = dir_.string() + "/";
    t.TableName = "Accounts";
    t.FieldDefs.Add("Code", FieldType::ftInteger, 0, true);
    t.FieldDefs.Add("Name", FieldType::ftString, 40);
    t.FieldDefs.Add("Notes", FieldType::ftMemo);
    t.IndexDefs.Add("NameIndex", "Name", ixCaseInsensitive);
    t.CreateTable();
    t.Open();
    const char* names[] = {"Savings", "Card, \"gold\"", "bank"};
    const char* notes[] = {"", "two\nlines", "plain"};
    for (int i = 0; i < 3; ++i) {
      t.Insert();
      t.FieldByName("Code").SetAsInteger(i + 1);
      t.FieldByName("Name").SetAsString(names[i]);
      t.FieldByName("Notes").SetAsString(notes[i]);
      t.Post();
    }
    t.Close();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path() const { return dir_.string(); }
  fs::path dir_;
};

}  // namespace

TEST_F(Larkdb, TablesSchemaAndDump) {
  EXPECT_EQ(RunTool("tables " + Path()).out, "Accounts\t3\n");
  const auto schema = RunTool("schema " + Path() + " Accounts").out;
  EXPECT_NE(schema.find("Code\tftInteger\t0\trequired\n"), std::string::npos) << schema;
  EXPECT_NE(schema.find("NameIndex\tName\tixCaseInsensitive\n"), std::string::npos) << schema;
  EXPECT_EQ(RunTool("dump " + Path() + " Accounts --index NameIndex").out,
            "Code,Name,Notes\n3,bank,plain\n2,\"Card, \"\"gold\"\"\",\"two\nlines\"\n1,Savings,\n");
  EXPECT_EQ(RunTool("dump " + Path() + " Accounts --filter \"Name = 'SAV'\" --case-insensitive --partial").out,
            "Code,Name,Notes\n1,Savings,\n");
  // Stored Windows-1252 texts come out in UTF-8 unless the stored bytes are asked for.
  {
    TTblTable t;
    t.DatabaseName = Path() + "/";
    t.TableName = "Accounts";
    t.Open();
    t.Insert();
    t.FieldByName("Code").SetAsInteger(4);
    t.FieldByName("Name").SetAsString("Caf\xe9 \x80");
    t.Post();
    t.Close();
  }
  const std::string filter = " Accounts --filter \"Code = 4\"";
  const struct {
    std::string options, out;
  } encodings[] = {
      {"", "Code,Name,Notes\n4,Caf\xc3\xa9 \xe2\x82\xac,\n"},
      {" --encoding utf-8", "Code,Name,Notes\n4,Caf\xc3\xa9 \xe2\x82\xac,\n"},
      {" --encoding windows-1252", "Code,Name,Notes\n4,Caf\xe9 \x80,\n"},
      // A filter typed in UTF-8 finds the stored text.
      {" --filter \"Name = 'Caf\xc3\xa9 \xe2\x82\xac'\"", "Code,Name,Notes\n4,Caf\xc3\xa9 \xe2\x82\xac,\n"},
  };
  for (const auto& e : encodings) {
    const std::string args = e.options.rfind(" --filter", 0) == 0 ? " Accounts" + e.options : filter + e.options;
    EXPECT_EQ(RunTool("dump " + Path() + args).out, e.out) << args;
  }
  EXPECT_EQ(RunTool("dump " + Path() + filter + " --encoding latin9").status, 2);
  auto missing = RunTool("dump " + Path() + " Nope");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "TTblDataset.OpenTable - table \"Nope\" does not exist.\n");
  EXPECT_EQ(RunTool("dump").status, 2);
  // A database file that is not there is reported, never made.
  const fs::path absent = dir_ / "Absent.sdb";
  auto noFile = RunTool("check " + absent.string());
  EXPECT_EQ(noFile.status, 1);
  EXPECT_EQ(noFile.out, "File '" + absent.string() + "' not found\n");
  EXPECT_FALSE(fs::exists(absent));
}

TEST_F(Larkdb, CheckReportsOneLinePerProblem) {
  EXPECT_EQ(RunTool("check " + Path()).status, 0);
  {
    // Damage a memo value's blocks.
    std::fstream f(dir_ / "Accounts.bdf", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f.write("XXXX", 4);
  }
  auto r = RunTool("check " + Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("crc error"), std::string::npos) << r.out;
}

// Inspection commands open read-only: on a file a writer left mid-way they
// show its last commit and change no byte of it or its journal; on something
// that is not a database file they say so instead of waiting or making one.
TEST_F(Larkdb, InspectionNeverWritesNorWaits) {
  const std::string file = Path() + "/Left.sdb", fifo = Path() + "/Fifo.sdb";
  ::setenv("LEDGERLARK_DB_PASSWORD", "larkdb-pw", 1);
  const pid_t child = fork();
  if (child == 0) {
    TTblDatabase db;
    db.SetDatabaseName("LeftDb");
    db.SetDatabaseFileName(file);
    db.Password = "larkdb-pw";
    db.Open();
    TTblTable t;
    t.DatabaseName = "LeftDb";
    t.TableName = "Rows";
    t.FieldDefs.Add("N", FieldType::ftInteger);
    t.CreateTable();
    t.Open();
    for (int i = 0; i < 5; ++i) {
      t.Insert();
      t.FieldByName("N").SetAsInteger(i);
      t.Post();
    }
    t.Close();
    t.Open();
    t.Insert();  // never committed
    t.FieldByName("N").SetAsInteger(99);
    t.Post();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  auto bytes = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes(file), journal = bytes(file + "-journal");
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(RunTool("tables " + file).out, "Rows\t5\n");
  EXPECT_EQ(RunTool("check " + file).status, 0);
  EXPECT_EQ(RunTool("dump " + file + " Rows").out, "N\n0\n1\n2\n3\n4\n");
  EXPECT_EQ(bytes(file), before);
  EXPECT_EQ(bytes(file + "-journal"), journal);

  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto r = RunTool("tables " + fifo);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Cannot open database file '" + fifo + "': it is not a regular file\n");
  ::unsetenv("LEDGERLARK_DB_PASSWORD");
}

// An empty password is no password given: every command then takes the
// program's setting, and only --unencrypted makes a plain file.
TEST_F(Larkdb, AnEmptyPasswordMeansTheProgramsSetting) {
  const std::string enc = Path() + "/Enc.sdb", plain = Path() + "/Plain.sdb";
  ::setenv("LEDGERLARK_DB_PASSWORD", "", 1);
  ASSERT_EQ(RunTool("create " + enc).status, 0);
  ASSERT_EQ(RunTool("create " + plain + " --unencrypted --mode compact").status, 0);
  ::unsetenv("LEDGERLARK_DB_PASSWORD");
  EXPECT_EQ(RunTool("check " + enc).status, 0);
  ::setenv("LEDGERLARK_DB_PASSWORD", "another", 1);
  EXPECT_EQ(RunTool("check " + enc).out, "TTblDatabase.Open - Invalid password or corrupted database file.\n");
  EXPECT_EQ(RunTool("check " + plain).status, 0);
  ::unsetenv("LEDGERLARK_DB_PASSWORD");
}

// A journal refused because the file beside it was restored to an older
// state: apply-journal says so and changes nothing; with --force it keeps the
// file as it was, copies the journal in and moves the journal away.
TEST_F(Larkdb, ApplyJournalTellsFirstAndKeepsTheFileWhenForced) {
  const std::string file = (dir_ / "j.sdb").string();
  // Committed when the table closes; the database stays connected, so its
  // journal is not copied in before the process dies.
  auto addRows = [&file](int from, int count) {
    static TTblDatabase db;
    db.SetDatabaseName("ApplyJournal");
    db.SetDatabaseFileName(file);
    db.Open();
    TTblTable t;
    t.DatabaseName = "ApplyJournal";
    t.TableName = "Rows";
    if (!t.Exists()) {
      t.FieldDefs.Add("Code", FieldType::ftInteger);
      t.CreateTable();
    }
    t.Open();
    for (int i = from; i < from + count; ++i) {
      t.Append();
      t.FieldByName("Code").SetAsInteger(i);
      t.Post();
    }
    t.Close();
  };
  {
    TTblDatabase maker;
    maker.SetDatabaseFileName(file);
    maker.CreateDatabase();
  }
  // Each writer is a process of its own that dies without closing, so its
  // journal stays for the next one to copy in.
  const auto writer = [](const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        work();
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  };
  ASSERT_TRUE(writer([&] { addRows(1, 3); }));
  const std::string older = file + ".older";
  fs::copy_file(file, older);
  ASSERT_TRUE(writer([&] { addRows(4, 3); }));
  ASSERT_TRUE(writer([&] { addRows(99, 1); }));
  ASSERT_TRUE(fs::exists(file + "-journal"));
  fs::copy_file(older, file, fs::copy_options::overwrite_existing);
  const auto refused = RunTool("tables " + file);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("larkdb apply-journal"), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("move the journal away"), std::string::npos) << refused.out;

  const auto told = RunTool("apply-journal " + file);
  EXPECT_EQ(told.status, 0);
  EXPECT_NE(told.out.find("not in the state the journal was written on"), std::string::npos) << told.out;
  EXPECT_TRUE(fs::exists(file + "-journal"));
  EXPECT_FALSE(fs::exists(file + ".before-journal"));

  const auto forced = RunTool("apply-journal " + file + " --force");
  EXPECT_EQ(forced.status, 0) << forced.out;
  ASSERT_TRUE(fs::exists(file + ".before-journal"));
  EXPECT_EQ(fs::file_size(file + ".before-journal"), fs::file_size(older));
  EXPECT_FALSE(fs::exists(file + "-journal"));
  EXPECT_TRUE(fs::exists(file + "-journal.applied"));
}

}  // namespace tools_larkdb_test
