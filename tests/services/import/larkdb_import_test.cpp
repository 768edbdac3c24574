// larkdb import: the window's rules without a display, on a data set the
// test makes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/services/import/import_fixture.h"
#include "tests/services/import/ofx_fixtures.h"
#include "tests/support/larkdb_tool.h"

namespace import_larkdb_import_test {

using namespace lark;
using fixture::RunLarkdb;

namespace {

// The larkdb tool runs as a separate process on the fixture's data set folder.
struct LarkdbImport : ::testing::Test, fixture::ImportData {
  QString Dir() { return QString::fromStdString(ds.Path()); }
  void SetUp() override {
    // If the tool has not been built, the whole suite is skipped instead of failing.
    if (!QFile::exists(fixture::LarkdbTool())) GTEST_SKIP() << "larkdb not built";
    dm.Session().Close();  // the tool writes the data set
  }
};

TEST_F(LarkdbImport, PrintsTheRowsAndPostsTheYesRowsOnce) {
  // This file uses semicolons, decimal commas and dots for thousands, and one quoted detail holds
  // the separator. -1.234,50 reads as -1234.50, and 31/04 is the error row.
  const QString csv = Write("s.csv", "01/05/2020;\"Shop; Ltd\";-1.234,50\n02/05/2020;Pay;10,00\n31/04/2020;Bad;1,00\n");
  // --dry-run prints the rows as CSV with the reason of each error. A later plain run still posts
  // them, so the dry run posted nothing.
  fixture::ToolRun dry = RunLarkdb({"import", Dir(), "--account", "Current", csv, "--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err.toStdString();
  EXPECT_EQ(dry.Lines(), QStringList({"date,amount,details,verdict,reason", "2020-05-01,-1234.50,Shop; Ltd,y,",
                                      "2020-05-02,10.00,Pay,y,",
                                      ",1.00,Bad,Error,\"date \"\"31/04/2020\"\" read as dd/mm/yyyy is no calendar date\""}));
  // The account is given in lower case and still finds "Current".
  fixture::ToolRun run = RunLarkdb({"import", Dir(), "--account", "current", csv});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  // A second run still exits 0, but the rows now say "n" with "already in the account".
  fixture::ToolRun again = RunLarkdb({"import", Dir(), "--account", "Current", csv});
  EXPECT_EQ(again.code, 0);
  EXPECT_TRUE(again.Lines().value(1).startsWith("2020-05-01,-1234.50,Shop; Ltd,n,already in the account"))
      << again.out.toStdString();
  // The session is opened again to read what the tool wrote: 2 transactions, and 100 - 1234.50 +
  // 10 in "Current".
  dm.Session().Open();
  EXPECT_EQ(data::Transactions(dm).size(), 2u);
  EXPECT_EQ(Balance("Current"), fixture::Units(100 - 1234.5 + 10));
}

TEST_F(LarkdbImport, OptionsOverrideDetection) {
  // One line is skipped, there is no header, and columns are counted from 1. So date=3 picks
  // "05/02/2020", which mm/dd/yyyy reads as 2 May.
  const QString csv = Write("t.csv", "skip me\nPay,x,05/02/2020,10\n");
  fixture::ToolRun r = RunLarkdb({"import", Dir(), "--account", "Current", csv, "--dry-run", "--separator", "comma",
                                  "--skip", "1", "--no-header", "--date-format", "mm/dd/yyyy", "--columns",
                                  "date=3,details=1,amount=4"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.Lines().value(1), "2020-05-02,10.00,Pay,y,");
}

// Code 1 is for input that cannot be read: a missing file, an empty file or an unknown account.
// Code 2 is for no file argument or a column of 0. In every case stdout is empty and stderr is
// not, and code 1 writes exactly one line.
TEST_F(LarkdbImport, FailsWithOneLineWhenNothingCanBeRead) {
  const struct {
    QStringList args;
    int code;
  } cases[] = {
      {{"import", Dir(), "--account", "Current", files.path() + "/missing.csv"}, 1},
      {{"import", Dir(), "--account", "Current", Write("e.csv", "")}, 1},
      {{"import", Dir(), "--account", "Nobody", Write("f.csv", "01/05/2020,a,1\n")}, 1},
      {{"import", Dir(), "--account", "Current"}, 2},
      {{"import", Dir(), "--account", "Current", Write("g.csv", "x"), "--columns", "date=0"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const fixture::ToolRun r = RunLarkdb(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.err.isEmpty());
    if (c.code == 1) {
      EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
  }
}

// 03/04/2024 reads both ways, so without --dates the tool stops with code 1 and names the option.
// Each answer then gives its own day. For the two-account file the tool lists both ids and
// --account-id; choosing 222 posts its 42.00 row.
TEST_F(LarkdbImport, QuestionsAreAnsweredByOptionsOrRefused) {
  const QString dates = Write("d.csv", "Date,Description,Amount\n03/04/2024,A,-1.00\n03/04/2024,B,-2.00\n");
  fixture::ToolRun asked = RunLarkdb({"import", Dir(), "--account", "Current", dates, "--dry-run"});
  EXPECT_EQ(asked.code, 1);
  EXPECT_TRUE(asked.err.contains("--dates day-first")) << asked.err.toStdString();
  for (const auto& [answer, day] : {std::pair<QString, QString>{"day-first", "2024-04-03"}, {"month-first", "2024-03-04"}}) {
    fixture::ToolRun r = RunLarkdb({"import", Dir(), "--account", "Current", dates, "--dry-run", "--dates", answer});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines().value(1), day + ",-1.00,A,y,");
  }
  const QString qfx = Write("two.qfx", fixture::QfxV2TwoAccounts());
  fixture::ToolRun listed = RunLarkdb({"import", Dir(), "--account", "Current", qfx, "--dry-run"});
  EXPECT_EQ(listed.code, 1);
  EXPECT_TRUE(listed.err.contains("111") && listed.err.contains("222") && listed.err.contains("--account-id"))
      << listed.err.toStdString();
  fixture::ToolRun chosen =
      RunLarkdb({"import", Dir(), "--account", "Current", qfx, "--account-id", "222", "--confirm-currency"});
  EXPECT_EQ(chosen.code, 0) << chosen.err.toStdString();
  EXPECT_EQ(chosen.Lines().value(1), "2020-05-10,42.00,SHOP,y,");
  dm.Session().Open();
  EXPECT_EQ(Balance("Current"), fixture::Units(100 + 42));
}

}  // namespace

}  // namespace import_larkdb_import_test
