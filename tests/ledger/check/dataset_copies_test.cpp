// A data set left by a process that ended without closing it (its last
// changes only in the journals and the commit log), copied or restored by
// hand the ways users do: each copy either opens to exactly the books the
// original opens to, or is refused, naming the files that belong together,
// with every byte of every file as it was, and larkdb check says the same.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "common/qt/scripted_prompter.h"
#include "common/qt/secrets.h"
#include "common/qt/text_qt.h"
#include "data/src/dataset_backup.h"
#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/check/mixed_postings.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/books.h"
#include "tests/support/folder_files.h"
#include "tests/support/larkdb_tool.h"

namespace check_dataset_copies_test {

using namespace lark;
using namespace lark::ledger;
namespace fs = std::filesystem;

namespace {

void Post(data::TDM& dm, int first, int count) {
  PostingEngine engine(dm, nullptr);
  for (int i = first; i < first + count; ++i) fixture::PostMixed(engine, i);
}

void CopyFiles(const std::string& from, const std::string& to, const std::function<bool(const std::string&)>& take) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    if (take(e.path().filename().string()))
      fs::copy_file(e.path(), to + e.path().filename().string(), fs::copy_options::overwrite_existing);
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool DatabaseFile(const std::string& n) { return EndsWith(n, ".sdb"); }
bool Journal(const std::string& n) { return EndsWith(n, ".sdb-journal"); }
bool Log(const std::string& n) { return n == "DataSet.commits"; }
bool Any(const std::string&) { return true; }

}  // namespace

TEST(DataSetCopies, EachOpensToTheOriginalsBooksOrIsRefusedUntouched) {
  QTemporaryDir root;
  const std::string base = root.path().toStdString() + "/";
  fixture::LedgerData data("April");
  data.AddAccount("Alpha", Money(), 2);
  data.AddAccount("Beta", Money(), 3);
  data.AddCostCode("Fuel", "2024/2025");
  Post(data.dm, 0, 3);
  const std::string orig = data.ds.Path();
  data.ds.dm.reset();
  const std::string older = base + "older/";
  const data::BackupResult backup =
      data::BackUpDataSet(orig, older, QStringToWin1252(DatabasePassword()));
  ASSERT_TRUE(backup.ok);
  {
    // Changes closed cleanly after the backup: the files move on from it.
    data::TDM dm;
    dm.BindDatabases(orig);
    dm.OpenDatabases();
    Post(dm, 3, 3);
  }
  // A process that ends without closing: its last postings are only in the
  // journals, and the commit log vouches for them.
  const pid_t child = fork();
  if (child == 0) {
    try {
      ScriptedPrompter prompter;
      data::TDM dm;
      dm.BindDatabases(orig);
      dm.OpenDatabases();
      Post(dm, 6, 8);
      _exit(0);  // without closing the data set
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(orig + "Transactions.sdb-journal"));
  ASSERT_TRUE(fs::exists(orig + "DataSet.commits"));
  fixture::DataSet other;

  const struct {
    const char* what;
    std::function<void(const std::string& dir)> make;
    const char* named;  // a file the refusal must name; nullptr: it opens
  } cases[] = {
      {"the whole folder", [&](const std::string& d) { CopyFiles(orig, d, Any); }, nullptr},
      {"database files and journals without the log",
       [&](const std::string& d) { CopyFiles(orig, d, [](const std::string& n) { return DatabaseFile(n) || Journal(n); }); },
       "DataSet.commits' can confirm, and that file is missing"},
      {"database files and the log without the journals",
       [&](const std::string& d) { CopyFiles(orig, d, [](const std::string& n) { return DatabaseFile(n) || Log(n); }); },
       "DataSet.commits' records changes that no database file"},
      {"every file but one journal",
       [&](const std::string& d) { CopyFiles(orig, d, [](const std::string& n) { return n != "Transactions.sdb-journal"; }); },
       "files together, but only"},
      {"every file but one database file",
       [&](const std::string& d) { CopyFiles(orig, d, [](const std::string& n) { return n != "Transactions.sdb"; }); },
       "Transactions.sdb', which is not in the folder"},
      {"an older backup's files over newer journals",
       [&](const std::string& d) {
         CopyFiles(orig, d, Any);
         CopyFiles(older, d, DatabaseFile);
       },
       "Transactions.sdb-journal' does not belong"},
      {"one file from another data set",
       [&](const std::string& d) {
         CopyFiles(orig, d, Any);
         CopyFiles(other.Path(), d, [](const std::string& n) { return n == "Transactions.sdb"; });
       },
       "Transactions.sdb-journal' does not belong"},
  };
  std::vector<std::string> dirs;
  for (size_t i = 0; i < std::size(cases); ++i) {
    dirs.push_back(base + "case" + std::to_string(i) + "/");
    cases[i].make(dirs.back());
  }
  const std::string books = fixture::BooksOf(orig);
  ASSERT_NE(books, fixture::BooksOf(older));

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string& dir = dirs[i];
    const auto before = fixture::FolderFiles(QString::fromStdString(dir));
    if (!cases[i].named) {
      EXPECT_EQ(fixture::BooksOf(dir), books);
      continue;
    }
    if (QFile::exists(fixture::LarkdbTool())) {
      const fixture::ToolRun r = fixture::RunLarkdb({"check", QString::fromStdString(dir)});
      EXPECT_EQ(r.code, 1);
      EXPECT_TRUE(r.out.contains(cases[i].named)) << r.out.toStdString();
      EXPECT_EQ(fixture::FolderFiles(QString::fromStdString(dir)), before);
    }
    try {
      const std::string opened = fixture::BooksOf(dir);
      ADD_FAILURE() << "opened, " << (opened == books ? "with" : "without") << " the original's books";
    } catch (const engine::DataSetRefused& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(cases[i].named), std::string::npos) << text;
      // Every file that travels with the others is named.
      for (const std::string& f : data::DataSetFileNames()) EXPECT_NE(text.find(f), std::string::npos) << f;
      EXPECT_NE(text.find("-journal"), std::string::npos) << text;
    }
    EXPECT_EQ(fixture::FolderFiles(QString::fromStdString(dir)), before);
  }
}

}  // namespace check_dataset_copies_test
