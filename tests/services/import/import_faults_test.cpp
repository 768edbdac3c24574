// One import with a failure injected at each of its writes and syncs in
// turn, closing the data set included: an import that says it posted has
// every row saved (a failure after its commit is a warning from the close,
// never a failure of the import), and one that says nothing was posted has
// none.
#include <gtest/gtest.h>

#include <cerrno>

#include "data/src/transaction_table.h"
#include "tests/engine/support/io_faults.h"
#include "tests/services/import/import_fixture.h"

namespace import_import_faults_test {

using namespace lark;
using namespace lark::services;

namespace {

const QByteArray kRows =
    "Date,Description,Amount\n"
    "01/05/2020,FAULT ONE,-12.50\n"
    "02/05/2020,FAULT TWO,100.00\n";

int ImportedRows(data::TDM& dm) {
  int n = 0;
  for (const data::TransactionRow& r : data::Transactions(dm)) n += r.details.startsWith("FAULT ") ? 1 : 0;
  return n;
}

struct ImportRun {
  ImportOutcome out;
  std::vector<std::string> afterwards;
  int calls = 0;
  int rows = 0;
};

ImportRun ImportWithFault(fixture::IoFaults::Kind kind, int failAt) {
  fixture::ImportData d;
  auto form = d.Reviewed(kRows);
  ImportRun run;
  {
    fixture::IoFaults faults(kind, failAt, kind == fixture::IoFaults::Kind::kWrite ? ENOSPC : EIO);
    run.out = form->Import();
    run.afterwards = d.dm.CloseDatabases();
    run.calls = faults.calls();
  }
  d.dm.OpenDatabases();
  run.rows = ImportedRows(d.dm);
  return run;
}

}  // namespace

TEST(ImportFaults, SavedWhenItSaysPostedAndNothingWhenItSaysNot) {
  for (const auto kind : {fixture::IoFaults::Kind::kWrite, fixture::IoFaults::Kind::kSync}) {
    const ImportRun whole = ImportWithFault(kind, 0);
    ASSERT_TRUE(whole.out.posted) << whole.out.error.toStdString();
    ASSERT_EQ(whole.rows, 2);
    int failedAfterTheCommit = 0;
    for (int k = 1; k <= whole.calls; ++k) {
      SCOPED_TRACE((kind == fixture::IoFaults::Kind::kWrite ? "write " : "sync ") + std::to_string(k));
      const ImportRun run = ImportWithFault(kind, k);
      if (run.out.posted) {
        EXPECT_EQ(run.rows, 2);
        failedAfterTheCommit += run.afterwards.empty() ? 0 : 1;
      } else {
        EXPECT_EQ(run.rows, 0);
        EXPECT_TRUE(run.out.error.contains("nothing was posted")) << run.out.error.toStdString();
      }
    }
    // The close copies the journals into the files: failures there come
    // after the commit, and some of the calls are theirs.
    EXPECT_GT(failedAfterTheCommit, 0);
  }
}

}  // namespace import_import_faults_test
