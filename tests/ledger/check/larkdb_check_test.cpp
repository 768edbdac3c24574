// larkdb check DATADIR as a user runs it: every file and then the data set as
// a whole, one line per problem and a non-zero exit when there is any, a
// "sound" line otherwise; read-only, even beside a running program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "data/src/account_table.h"
#include "data/src/settings_db.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/services/upgrades/version60_fixture.h"
#include "tests/support/folder_files.h"
#include "tests/support/larkdb_tool.h"

namespace check_larkdb_check_test {

using namespace lark;

namespace {

struct CheckRun {
  int code;
  QStringList lines;
};

CheckRun Check(const QString& dir) {
  const fixture::ToolRun r = fixture::RunLarkdb({"check", dir});
  return {r.code, r.Lines()};
}


TEST(LarkdbCheck, ChecksTheFilesAndTheDataSetAndWritesNothing) {
  if (!QFile::exists(fixture::LarkdbTool())) GTEST_SKIP() << "larkdb not built";
  const struct {
    const char* what;
    std::function<void(fixture::DataSet&)> spoil;
    int code;
    QStringList lines;  // each the start of one line of the output, in order
  } cases[] = {
      {"sound", [](fixture::DataSet&) {}, 0, {"{dir}: the data set is sound"}},
      {"balance knocked off",
       [](fixture::DataSet& ds) {
         data::UpdateAccountBalance(ds.Bind(), 1, Money::FromUnits(3));
         ds.dm.reset();
       },
       1, {"Account Sample Account: the balance is 3.00, its transactions add up to 0.00"}},
      {"tables of an older layout",
       [](fixture::DataSet& ds) {
         settingsDB::SetText(ds.Bind(), "Version", "6.0");
         ds.dm.reset();
       },
       1, {"The data set has the tables of version 6.0 and needs the table upgrade"}},
      {"file missing", [](fixture::DataSet& ds) { QFile::remove(QString::fromStdString(ds.Path() + "CostCodes.sdb")); },
       1, {"CostCodes.sdb: ", "The data set cannot be checked as a whole without CostCodes.sdb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::DataSet ds;
    c.spoil(ds);
    const QString dir = QString::fromStdString(ds.Path());
    // The write locks, as a running program holds them.
    std::vector<int> locks;
    for (const QFileInfo& f : QDir(dir).entryInfoList({"*.sdb"}, QDir::Files)) {
      const int fd = ::open(QFile::encodeName(f.filePath()).constData(), O_RDWR);
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
      locks.push_back(fd);
    }
    const auto before = fixture::FolderFiles(dir);
    const CheckRun r = Check(dir);
    EXPECT_EQ(r.code, c.code);
    ASSERT_EQ(r.lines.size(), size_t(c.lines.size())) << r.lines.join('\n').toStdString();
    for (int i = 0; i < c.lines.size(); ++i) {
      QString want = c.lines[i];
      want.replace("{dir}", dir);
      EXPECT_TRUE(r.lines[i].startsWith(want)) << r.lines[i].toStdString();
    }
    EXPECT_TRUE(fixture::FolderFiles(dir) == before);
    for (int fd : locks) ::close(fd);
  }
}

// A data set carrydown made, in the tables of version 6.0 that the table
// upgrade has not yet brought up to date: one line says so, not an engine
// error about a missing field.
TEST(LarkdbCheck, ADataSetThatStillNeedsTheTableUpgradeIsNamedInOneLine) {
  if (!QFile::exists(fixture::LarkdbTool())) GTEST_SKIP() << "larkdb not built";
  fixture::Version60DataSet ds;
  const CheckRun r = Check(QString::fromStdString(ds.Path()));
  EXPECT_EQ(r.code, 1);
  ASSERT_EQ(r.lines.size(), 1) << r.lines.join('\n').toStdString();
  EXPECT_TRUE(r.lines[0].startsWith("The data set has the tables of version 6.0 and needs the table upgrade"))
      << r.lines[0].toStdString();
}

}  // namespace

}  // namespace check_larkdb_check_test
