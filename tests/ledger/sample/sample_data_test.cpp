// The sample data set: the same seed gives the same data, and balances,
// running totals and cost code totals agree with the rows posted.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/qt/scripted_prompter.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/sample/sample_activity.h"
#include "ledger/sample/sample_data.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/ledger/ledger_totals.h"

namespace sample_sample_data_test {

using namespace lark;
using namespace lark::ledger;

namespace {

// Holds what one filled data set gives, taken while the LedgerData inside Make still exists, so
// tests compare plain vectors afterwards.
struct Snapshot {
  std::vector<data::TransactionRow> rows;
  std::vector<data::AccountRow> accounts;
  std::vector<data::CostCodeYear> costCodes;
  std::vector<std::string> wrong;  // stored totals that disagree with the rows
};

// Fills a fresh "January" ledger with the given seed and count, and copies the summary out only
// when a pointer is passed. It requires that no box was shown, then returns the rows, accounts,
// cost code years and every disagreeing stored total.
Snapshot Make(uint64_t seed, int transactions, SampleSummary* summary = nullptr) {
  fixture::LedgerData data("January");
  ScriptedPrompter prompter;
  const SampleSummary s = FillSampleData(data.dm, {transactions, seed, fixture::Day(2024, 8, 31)});
  if (summary) *summary = s;
  EXPECT_TRUE(prompter.shown().empty());
  return {data::Transactions(data.dm), data::AllAccounts(data.dm), data::CostCodeYears(data.dm),
          fixture::TotalsDisagreeingWithRows(data.dm)};
}

// Compares rows pairwise in order, over only the listed fields, so fields such as acName or
// tranType never make two snapshots differ. Rows of unequal count are unequal at once.
bool SameRows(const Snapshot& a, const Snapshot& b) {
  if (a.rows.size() != b.rows.size()) return false;
  for (size_t i = 0; i < a.rows.size(); ++i) {
    const data::TransactionRow &x = a.rows[i], &y = b.rows[i];
    if (x.postStamp != y.postStamp || x.acCode != y.acCode || x.acTot != y.acTot || x.details != y.details ||
        x.acIn != y.acIn || x.acOut != y.acOut || x.costCode != y.costCode || x.tranDate != y.tranDate ||
        x.chequeNum != y.chequeNum || x.transferID != y.transferID)
      return false;
  }
  return true;
}

// Seed 7 twice must give equal rows and seed 8 must differ, so with the same count the fill
// depends on the seed alone.
TEST(SampleData, TheSameSeedGivesTheSameData) {
  const Snapshot a = Make(7, 150), b = Make(7, 150), c = Make(8, 150);
  EXPECT_TRUE(SameRows(a, b));
  EXPECT_FALSE(SameRows(a, c));
}

TEST(SampleData, BalancesRunningTotalsAndCostCodesAgreeWithTheRows) {
  // LL_SAMPLE_TRANSACTIONS=20000 checks a larger sample on request.
  const int n = qEnvironmentVariableIntValue("LL_SAMPLE_TRANSACTIONS") > 0
                    ? qEnvironmentVariableIntValue("LL_SAMPLE_TRANSACTIONS")
                    : 400;
  SampleSummary sum;
  const Snapshot s = Make(3, n, &sum);
  EXPECT_EQ(int(s.rows.size()), n);
  EXPECT_EQ(sum.accounts, 12);
  EXPECT_GE(sum.finYears, 4);
  // A transfer posts two rows, one per account, hence the factor 2. For example, 300 deposits, 60
  // withdrawals and 20 transfers give 300 + 60 + 40 = 400 rows.
  EXPECT_EQ(sum.deposits + sum.withdrawals + 2 * sum.transfers, n);
  EXPECT_GT(sum.transfers, 0);

  std::map<int, Money> balance;
  std::set<QString> years;
  int cheques = 0;
  for (const data::TransactionRow& r : s.rows) {
    // Rebuilds each account's balance from its own rows. For example, 100 in then 30 out must show
    // acTot 100 and then 70.
    balance[r.acCode] += r.acIn - r.acOut;
    EXPECT_EQ(r.acTot, balance[r.acCode]);  // the running total in posting order
    years.insert(QString::number(DecodeDate(r.tranDate).year));
    if (!r.chequeNum.isEmpty()) ++cheques;
  }
  EXPECT_GT(cheques, 0);
  EXPECT_GE(years.size(), 4u);
  int foreign = 0;
  for (const data::AccountRow& a : s.accounts)
    if (!a.homeCurrency) ++foreign;
  // Exactly two of the 12 accounts are not in the home currency.
  EXPECT_EQ(foreign, 2);
  // Reports each disagreeing total as a separate failure, so all of them show, not just the first.
  for (const std::string& w : s.wrong) ADD_FAILURE() << w;
}

TEST(SampleData, WhatAUserDoesAfterwardsKeepsTheTotalsThatTheRowsGive) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  const SampleOptions options{600, 4, fixture::Day(2024, 8, 31)};
  FillSampleData(data.dm, options);
  // The activity reuses the fill's seed and runs up to SampleLastDay(options). Each EXPECT_GT
  // after it requires that every kind of later change happened at least once.
  const SampleActivitySummary a = RunSampleActivity(data.dm, options.seed, SampleLastDay(options), 600);
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_GT(a.multiEntries.lines, 0);
  EXPECT_GT(a.foreign.posted, 0);
  EXPECT_GT(a.foreign.pending + a.foreign.deleted, 0);
  EXPECT_FALSE(a.costCodes.renamed.to.isEmpty());
  EXPECT_FALSE(a.costCodes.merged.to.isEmpty());
  EXPECT_GT(a.edits.deletions, 0);
  EXPECT_GT(a.edits.yearMoves, 0);
  EXPECT_GT(a.edits.conversionLegs, 0);
  // After every kind of change, the stored totals must still be what the rows give.
  for (const std::string& w : fixture::TotalsDisagreeingWithRows(data.dm)) ADD_FAILURE() << w;
}

// The books of a household: each payee with its own cost code and kind of
// payment, cheque numbers only on cheques, cards within their limits and
// never in credit, current accounts within their overdraft.
TEST(SampleData, LooksLikeAHouseholdsBooks) {
  fixture::LedgerData data("April");
  ScriptedPrompter prompter;
  FillSampleData(data.dm, {2000, 9, fixture::Day(2025, 12, 31)});
  struct Expected {
    const char* details;
    const char* costCode;
    std::set<QString> types;
  };
  const std::vector<Expected> payees = {
      {"Cinema", "Entertainment", {"Card Purchase"}},     {"Fuel Station", "Fuel", {"Card Purchase"}},
      {"Hardware Store", "House", {"Card Purchase"}},     {"Supermarket", "Food", {"Card Purchase"}},
      {"Electric Co", "Utilities", {"Direct Debit"}},     {"Council Tax", "House", {"Direct Debit"}},
      {"Employer", "Salary", {"Direct Credit"}},          {"Dentist", "Medical", {"Cheque"}},
      {"Cash Machine", "[none]", {"Cash Withdrawal"}},
  };
  std::map<int, data::AccountRow> accounts;
  for (const data::AccountRow& a : data::AllAccounts(data.dm)) accounts[a.code] = a;
  std::map<QString, int> seen;
  for (const data::TransactionRow& r : data::Transactions(data.dm)) {
    SCOPED_TRACE(r.details.toStdString() + " in " + r.acName.toStdString());
    // A cheque number must appear exactly on Cheque rows, neither missing from one nor present on
    // any other type.
    EXPECT_EQ(!r.chequeNum.isEmpty(), r.tranType == "Cheque");
    const data::AccountRow& a = accounts.at(r.acCode);
    // A card with a limit stays between minus the limit and zero, so a 500 limit allows acTot from
    // -500 to 0. A home-currency current account may go no lower than -800 units.
    if (a.creditLimit > Money()) {
      EXPECT_LE(r.acTot, Money());
      EXPECT_GE(r.acTot, -a.creditLimit);
    } else if (a.typeAC == "Current" && a.homeCurrency) {
      EXPECT_GE(r.acTot, Money::FromUnits(-800));
    }
    // Every row whose details name a payee must carry that payee's cost code and one of its types.
    // The count in seen is then checked below.
    for (const Expected& e : payees)
      if (r.details == e.details) {
        ++seen[e.details];
        EXPECT_EQ(r.costCode, e.costCode);
        EXPECT_TRUE(e.types.count(r.tranType)) << r.tranType.toStdString();
      }
  }
  // seen[...] inserts zero for a payee never met, so a missing payee fails here rather than being
  // skipped.
  for (const Expected& e : payees) EXPECT_GT(seen[e.details], 0) << e.details;
  EXPECT_GE(seen["Employer"], 40);  // paid monthly over four years
}

}  // namespace

}  // namespace sample_sample_data_test
