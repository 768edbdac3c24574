// The sample instructions: every kind and period, some behind, and a
// start-up run that catches them up without a single box.
#include <gtest/gtest.h>

#include <QSet>
#include <set>

#include "data/src/account_table.h"

#include "ledger/sample/sample_instructions.h"
#include "tests/ledger/automatic/auto_fixture.h"

namespace sample_sample_instructions_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

struct SampleInstructionsTest : fixture::AutoTest {
  void Account(const char* name, int code, const char* type, const char* group) {
    data::AccountRow a = fixture::ActiveAccount(name, code, Units(1000));
    a.typeAC = type;
    a.investGroup = group;
    data.Add(a);
  }
  // A current account, savings, a card and a loan, and one abroad.
  void AddHousehold() {
    Account("Current", 7, "Current", "[-none-]");
    Account("Savings", 8, "Savings", "Savings - Short Term");
    Account("Visa", 10, "Visa", "Debts - Short Term");
    Account("Car Loan", 11, "Loan", "Debts - Medium Term");
    data.AddForeign("Euro Card", 9, "Euro");
  }
};

// Every instruction goes into or out of the kind of account a household
// uses for it: pay and benefits into the current account, interest into
// savings, bills out of the current account, and transfers from the current
// account to the card, the loan or savings.
TEST_F(SampleInstructionsTest, EachInstructionUsesTheRightKindOfAccount) {
  AddHousehold();
  data.CostCodes("2011/2012", {"Salary", "House", "Utilities", "Food", "Holidays"});
  AddSampleInstructions(data.dm, 5, Day(2011, 6, 15));
  const auto use = [&](int code) {
    const auto a = data::FindAccountByCode(data.dm, code);
    return a ? SampleUseOf(*a) : std::nullopt;
  };
  using U = SampleAccountUse;
  const struct {
    const char* payee;
    AutoKind kind;
    U account;
    const char* costCode;
  } want[] = {
      {"Employer Salary", AutoKind::Credit, U::Current, "Salary"},
      {"Child Benefit", AutoKind::Credit, U::Current, "[none]"},
      {"Savings Interest", AutoKind::Credit, U::Savings, "[none]"},
      {"Council Tax", AutoKind::Debit, U::Current, "House"},
      {"Electric Co", AutoKind::Debit, U::Current, "Utilities"},
      {"Car Insurance", AutoKind::Debit, U::Current, "[none]"},  // no "Insurance" in the year
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.payee);
    int found = 0;
    for (const AutoInstruction& r : Instructions(data.dm, w.kind))
      if (r.details == w.payee) {
        ++found;
        EXPECT_EQ(use(r.acCode), w.account);
        EXPECT_EQ(r.costCode, w.costCode);
      }
    EXPECT_EQ(found, 1);
  }
  // Bills never leave anything but a current account.
  for (const AutoInstruction& r : Instructions(data.dm, AutoKind::Debit)) EXPECT_EQ(use(r.acCode), U::Current);
  std::set<U> paidTo;
  for (const AutoInstruction& r : Instructions(data.dm, AutoKind::Transfer)) {
    EXPECT_EQ(use(r.acCode), U::Current) << r.details.toStdString();
    ASSERT_TRUE(use(r.toAcCode));
    EXPECT_NE(*use(r.toAcCode), U::Current) << r.details.toStdString();
    paidTo.insert(*use(r.toAcCode));
  }
  EXPECT_EQ(paidTo, (std::set<U>{U::Savings, U::Card, U::Loan}));
}

TEST_F(SampleInstructionsTest, EveryKindAndPeriodSomeBehindAndAllPostable) {
  const TDateTime today = Day(2011, 6, 15);
  AddHousehold();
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
