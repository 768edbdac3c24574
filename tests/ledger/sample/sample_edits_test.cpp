// Edits of a filled sample data set: every balance and every cost code total
// is still what the remaining rows give.
#include <gtest/gtest.h>

#include "common/qt/scripted_prompter.h"
#include "data/src/transaction_table.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_edits.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/ledger_totals.h"

namespace sample_sample_edits_test {

using namespace lark;
using namespace lark::ledger;

namespace {

TEST(SampleEdits, BalancesAndCostCodeTotalsStayWhatTheRowsGive) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  const TDateTime lastDay = fixture::Day(2024, 8, 31);
  FillSampleData(data.dm, {1500, 5, lastDay});
  // Requires that the totals agree before any edit, so a disagreement at the end can only come
  // from the edits.
  ASSERT_EQ(fixture::TotalsDisagreeingWithRows(data.dm), std::vector<std::string>{});
  const int rowsBefore = data::TransactionCount(data.dm);

  // Edits with seed 11 up to lastDay. Each counter must be above zero, so every kind of edit ran.
  // The row count must fall because deletions remove rows.
  const SampleEditSummary sum = SampleEdits(data.dm, 11, lastDay, 5);
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_GT(sum.amounts, 0);
  EXPECT_GT(sum.yearMoves, 0);
  EXPECT_GT(sum.costCodes, 0);
  EXPECT_GT(sum.accounts, 0);
  EXPECT_GT(sum.deletions, 0);
  EXPECT_GT(sum.transferLegs, 0);
  EXPECT_GT(sum.conversionLegs, 0);
  EXPECT_LT(data::TransactionCount(data.dm), rowsBefore);

  // No edit, year moves included, may date a row after lastDay.
  for (const data::TransactionRow& r : data::Transactions(data.dm)) EXPECT_LE(r.tranDate, lastDay);
  EXPECT_EQ(fixture::TotalsDisagreeingWithRows(data.dm), std::vector<std::string>{});
}

}  // namespace

}  // namespace sample_sample_edits_test
