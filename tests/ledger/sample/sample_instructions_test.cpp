// The sample instructions: every kind and period, some behind, and a
// start-up run that catches them up without a single box.
#include <gtest/gtest.h>

#include <QSet>

#include "ledger/sample/sample_instructions.h"
#include "tests/ledger/automatic/auto_fixture.h"

namespace sample_sample_instructions_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

struct SampleInstructionsTest : fixture::AutoTest {};

TEST_F(SampleInstructionsTest, EveryKindAndPeriodSomeBehindAndAllPostable) {
  const TDateTime today = Day(2011, 6, 15);
  data.Add("Current", 7, Units(1000));
  data.Add("Savings", 8, Units(1000));
  data.AddForeign("Euro Card", 9, "Euro");
  data.CostCodes("2010/2011", {"Rent", "Salary"});
  data.CostCodes("2011/2012", {"Rent", "Salary"});

  const SampleInstructionCount count = AddSampleInstructions(data.dm, 3, today);

  EXPECT_GE(count.credits + count.debits + count.transfers, 24);
  int behind = 0;
  for (AutoKind kind : {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer}) {
    QSet<QString> periods;
    for (const AutoInstruction& r : Instructions(data.dm, kind)) {
      periods.insert(r.period);
      EXPECT_NE(r.acCode, 9);
      if (r.IsLive() && r.tranDate < today) ++behind;
      if (r.period == "Monthly") {
        EXPECT_TRUE(r.dayOfMonth >= 1 && r.dayOfMonth <= 28);
      }
    }
    EXPECT_EQ(periods.size(), 7) << static_cast<int>(kind);
  }
  EXPECT_GT(behind, 3);

  const DueRunReport report = Run(today);
  EXPECT_EQ(report.outcome, DueRunOutcome::Ran);
  EXPECT_GE(report.postings, behind);
  EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace

}  // namespace sample_sample_instructions_test
