// The sample cost code changes on a small sample data set: the totals still
// follow from the transaction rows, and every transaction names a cost code
// its year has, spelt as the year's row spells it.
#include <gtest/gtest.h>

#include "common/qt/scripted_prompter.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/sample/sample_cost_code_changes.h"
#include "ledger/sample/sample_data.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/ledger_totals.h"

namespace sample_sample_cost_code_changes_test {

using namespace lark;
using namespace lark::ledger;

namespace {

bool YearHas(data::TDM& dm, const QString& year, const QString& name) {
  for (const data::CostCodeYear& r : data::CostCodeYears(dm, year))
    if (r.name == name) return true;
  return false;
}

TEST(SampleCostCodeChanges, RenameAndMergeKeepTotalsAndReferencesInStep) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  FillSampleData(data.dm, {300, 3, fixture::Day(2024, 8, 31)});
  const SampleCostCodeChangeSummary sum = SampleCostCodeChanges(data.dm, 3);
  EXPECT_TRUE(prompter.shown().empty());

  ASSERT_FALSE(sum.renamed.year.isEmpty());
  ASSERT_FALSE(sum.merged.year.isEmpty());
  EXPECT_FALSE(YearHas(data.dm, sum.renamed.year, sum.renamed.from));
  EXPECT_TRUE(YearHas(data.dm, sum.renamed.year, sum.renamed.to));
  EXPECT_FALSE(YearHas(data.dm, sum.merged.year, sum.merged.from));
  EXPECT_TRUE(YearHas(data.dm, sum.merged.year, sum.merged.to));

  EXPECT_EQ(fixture::TotalsDisagreeingWithRows(data.dm), std::vector<std::string>{});
  int renamedRows = 0;
  for (const data::TransactionRow& r : data::Transactions(data.dm)) {
    if (fixture::HasNoCostCode(r.costCode)) continue;
    const QString year = FinYearOf(data.dm, r.tranDate);
    EXPECT_TRUE(YearHas(data.dm, year, r.costCode)) << r.costCode.toStdString() << " " << year.toStdString();
    if (year == sum.renamed.year && r.costCode == sum.renamed.to) ++renamedRows;
  }
  EXPECT_GT(renamedRows, 0);
}

}  // namespace

}  // namespace sample_sample_cost_code_changes_test
