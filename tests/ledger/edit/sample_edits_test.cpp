// Edits of a filled sample data set: every balance and every cost code total
// is still what the remaining rows give.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "common/qt/scripted_prompter.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodeutils.h"
#include "ledger/src/sample_data.h"
#include "ledger/src/sample_edits.h"
#include "ledger/src/transaction_edit.h"
#include "tests/ledger/ledger_fixture.h"

using namespace lark;
using namespace lark::ledger;

namespace {

TEST(SampleEdits, BalancesAndCostCodeTotalsStayWhatTheRowsGive) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  const TDateTime lastDay = fixture::Day(2024, 8, 31);
  FillSampleData(data.dm, {1500, 5, lastDay});
  // Balances before any edit: the opening balances the rows do not explain.
  std::map<int, Money> opening;
  for (const data::AccountRow& a : data::AllAccounts(data.dm)) opening[a.code] = a.balance;
  // Each row's net, in minus out, is taken off its account: an account holding 300 whose rows net
  // +50 opened at 250.
  for (const data::TransactionRow& r : data::Transactions(data.dm)) opening[r.acCode] -= r.acIn - r.acOut;
  const int rowsBefore = data::TransactionCount(data.dm);

  // Each count in the summary must be above zero, so every kind of edit ran at least once; no box
  // may appear, and the deletions must leave fewer rows.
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

  std::map<int, Money> balance = opening;
  std::map<std::pair<QString, QString>, std::array<Money, 12>> months;  // (name, year)
  // Starting from the openings, the remaining rows must rebuild every stored balance. Cost code
  // totals count money out less money in, in the calendar month of the row: a row dated 31 August
  // goes to slot 7 of its financial year.
  for (const data::TransactionRow& r : data::Transactions(data.dm)) {
    balance[r.acCode] += r.acIn - r.acOut;
    // Edits may move dates, but never past the last day the sample was filled to.
    EXPECT_LE(r.tranDate, lastDay);
    if (!IsNoCostCode(r.costCode))
      months[{r.costCode, FinYearOf(r.tranDate)}][DecodeDate(r.tranDate).month - 1] += r.acOut - r.acIn;
  }
  for (const data::AccountRow& a : data::AllAccounts(data.dm))
    EXPECT_EQ(a.balance.ToText(), balance[a.code].ToText()) << a.name.toStdString();
  for (const data::CostCodeYear& cc : data::CostCodeYears(data.dm)) {
    // std::map::operator[] inserts a default-built entry, so a cost code year with no rows left is
    // checked against an empty array.
    const std::array<Money, 12>& expected = months[{cc.name, cc.finYear}];
    Money year;
    for (int m = 0; m < 12; ++m) {
      year += expected[m];
      EXPECT_EQ(cc.months[m].ToText(), expected[m].ToText()) << cc.name.toStdString() << " " << cc.finYear.toStdString() << " " << m + 1;
    }
    // The year's actual must be the sum of its twelve months.
    EXPECT_EQ(cc.yearActual.ToText(), year.ToText()) << cc.name.toStdString() << " " << cc.finYear.toStdString();
  }
}

}  // namespace
