// Sample multi-entries on a small sample data set: no box comes up, and the
// balances, running totals and cost code totals agree with the rows.
#include <gtest/gtest.h>

#include <map>

#include "common/qt/scripted_prompter.h"
#include "data/src/caching.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_multi_entries.h"
#include "tests/ledger/ledger_fixture.h"

namespace sample_sample_multi_entries_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;

namespace {

TEST(SampleMultiEntries, PostWithoutBoxesAndAgreeWithTheRows) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  FillSampleData(data.dm, {120, 5, Day(2025, 12, 31)});
  const size_t before = data::Transactions(data.dm).size();
  // Adds 60 multi-entries with seed 11 between the two given days onto a fill of 120 rows.
  const SampleMultiSummary sum = SampleMultiEntries(data.dm, 11, Day(2024, 1, 1), Day(2025, 12, 31), 60);
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_NO_THROW(data::Tdc());  // the cache module made for the run is gone again
  EXPECT_EQ(sum.entries, 60);
  EXPECT_GT(sum.depositLines, 0);
  EXPECT_GT(sum.withdrawalLines, 0);
  EXPECT_GT(sum.costCodedLines, 0);
  EXPECT_GT(sum.shortCodedLines, 0);
  // More lines than entries means at least one entry was split into several lines.
  EXPECT_GT(sum.lines, sum.entries);

  const std::vector<data::TransactionRow> rows = data::Transactions(data.dm);
  // Each line of an entry adds exactly one transaction row, on top of the rows counted before.
  ASSERT_EQ(rows.size(), before + size_t(sum.lines));
  std::map<int, Money> balance;
  // Totals are summed as out minus in, so spending counts as positive. Rows without a cost code
  // are left out.
  std::map<std::pair<QString, QString>, Money> costTotals;  // (name, year)
  int expanded = 0;
  for (const data::TransactionRow& r : rows) {
    balance[r.acCode] += r.acIn - r.acOut;
    EXPECT_EQ(r.acTot, balance[r.acCode]);
    if (r.costCode != kNoCostCode) costTotals[{r.costCode, FinYearOf(data.dm, r.tranDate)}] += r.acOut - r.acIn;
    // Rows carrying these two details must occur at least once.
    if (r.details == "Groceries - weekly shop" || r.details == "Petrol") ++expanded;
  }
  EXPECT_GT(expanded, 0);
  // Each stored account balance must equal the sum of its rows. Because operator[] inserts zero, a
  // cost code year with no rows must hold a total of zero.
  for (const data::AccountRow& a : data::AllAccounts(data.dm)) EXPECT_EQ(a.balance, balance[a.code]) << a.name.toStdString();
  for (const data::CostCodeYear& cc : data::CostCodeYears(data.dm))
    EXPECT_EQ(cc.yearActual, (costTotals[{cc.name, cc.finYear}])) << cc.name.toStdString() << " " << cc.finYear.toStdString();
}

}  // namespace

}  // namespace sample_sample_multi_entries_test
