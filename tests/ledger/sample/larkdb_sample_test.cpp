// larkdb sample: fills a new data set with the number of postings asked for,
// and refuses a folder without a data set or one holding transactions
// without writing anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "data/src/transaction_table.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/larkdb_tool.h"

namespace sample_larkdb_sample_test {

using namespace lark;

namespace {

size_t RowCount(fixture::DataSet& ds) {
  const size_t n = data::Transactions(ds.Bind()).size();
  ds.dm.reset();
  return n;
}

// Both runs go to the same folder. The first must exit with code 0; ASSERT_EQ ends the test at
// once if it does not, so the output checks never read a failed run.
TEST(LarkdbSample, FillsANewDataSetOnceOnly) {
  if (!QFile::exists(fixture::LarkdbTool())) GTEST_SKIP() << "larkdb not built";
  fixture::DataSet ds;
  const QString dir = QString::fromStdString(ds.Path());
  const fixture::ToolRun first = fixture::RunLarkdb({"sample", dir, "--transactions", "40", "--seed", "5"});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains(": 40 transactions (")) << first.out.toStdString();
  EXPECT_TRUE(first.out.contains(" corrections (")) << first.out.toStdString();
  // RowCount resets ds.dm after reading, so the later call binds again and reads the rows as they
  // stand after the second run.
  const size_t rows = RowCount(ds);  // the 40 postings and what was done with them afterwards
  EXPECT_GT(rows, 40u);

  // The second run gives no seed. Because the set already holds rows, it must end with code 1 and
  // name that reason. The unchanged row count shows it wrote nothing.
  const fixture::ToolRun again = fixture::RunLarkdb({"sample", dir, "--transactions", "10"});
  EXPECT_EQ(again.code, 1);
  EXPECT_TRUE(again.err.contains("holds transactions already")) << again.err.toStdString();
  EXPECT_EQ(RowCount(ds), rows);
}

// Runs the four cases against an empty temporary folder. Code 1 is for a folder with no data set.
// Code 2 is for bad arguments: no --transactions, a count of zero and a negative seed.
TEST(LarkdbSample, RefusesWhatItCannotFill) {
  if (!QFile::exists(fixture::LarkdbTool())) GTEST_SKIP() << "larkdb not built";
  QTemporaryDir empty;
  const QString dir = empty.path();
  const struct {
    QStringList args;
    int code;
    const char* message;
  } cases[] = {
      {{"sample", dir, "--transactions", "10"}, 1, "holds no data set"},
      {{"sample", dir}, 2, "usage:"},
      {{"sample", dir, "--transactions", "0"}, 2, "--transactions takes a whole number"},
      {{"sample", dir, "--transactions", "10", "--seed", "-3"}, 2, "--seed takes a whole number"},
  };
  for (const auto& c : cases) {
    // Labels any failure below with the full argument list of the case being run.
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const fixture::ToolRun r = fixture::RunLarkdb(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
  }
  // After all four refused runs the folder must still be empty, counting hidden entries, so none
  // of them left a file behind.
  EXPECT_TRUE(QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

}  // namespace

}  // namespace sample_larkdb_sample_test
