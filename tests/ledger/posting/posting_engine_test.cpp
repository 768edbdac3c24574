// The posting engine: balances, the rows it appends with AcTot and PostStamp,
// the cost code totals it moves, the warnings at the limits, transfers and
// their ids, the date change of both legs of a transfer, amount checks.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/silent_abort.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/locale_text.h"

namespace posting_posting_engine_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

// 1 June 2026, 10:30:15.7 (a function: the date encoding's tables are not
// set up yet while globals of this file are initialised)
TDateTime Now() { return Day(2026, 6, 1) + *EncodeTime(10, 30, 15, 700); }

// The data set's financial year starts in April by default, and the engine reads its clock from
// Now.
struct PostingTest : ::testing::Test {
  fixture::LedgerData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;
  // The engine is declared after data and watch because it uses both, and members are initialised
  // in declaration order.
  PostingEngine engine{data.dm, &watch, Now};

  std::vector<data::TransactionRow> Rows() { return data::Transactions(data.dm); }
  // Whether a field of the n-th row (physical order) is empty.
  bool Empty(int n, const char* field) {
    // Opening with no index walks the rows in physical order, so row n is the n-th appended.
    // IsNull tells an unset field from one holding zero.
    data::TableHandle t(data.dm, data::transact::kObject);
    t->SetIndexName("");
    t->Open();
    t->First();
    for (int i = 0; i < n; ++i) t->Next();
    return t->FieldByName(field).IsNull();
  }
  PostingRequest Request(const QString& account, Money amount, TDateTime date, const QString& costCode) {
    PostingRequest r;
    r.ac_name = account;
    r.amount = amount;
    r.details = "Garage";
    r.cost_code = costCode;
    r.tran_type = "Cheque";
    r.tran_date = date;
    return r;
  }
};

// Savings holds 100, and a row dated 2025 with AcTot 50 already exists when a deposit dated 2024
// is posted.
TEST_F(PostingTest, BackDatedDepositGetsTheCurrentBalanceAndLeavesLaterRowsAlone) {
  data.AddAccount("Savings", Units(100), 7);
  data.AddCostCode("Car", "2024/2025");
  data::TransactionRow later;
  later.acCode = 7;
  later.acTot = Units(50);
  later.tranDate = Day(2025, 1, 1);
  data::AppendTransaction(data.dm, later);
  watch.entries[1].name = "Savings";

  // The account is named in upper case, and the engine still finds it, fills in code 7 and writes
  // the stored spelling "Savings".
  PostingRequest req = Request("SAVINGS", Units(10), Day(2024, 6, 1), "Car");
  engine.PostDeposit(req);

  EXPECT_EQ(req.new_balance, Units(110));
  EXPECT_EQ(req.ac_code, 7);
  EXPECT_EQ(data.Balance("Savings"), Units(110));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // AcTot of the back-dated row is the current balance, 100 + 10 = 110. The later row keeps its
  // 50, since no running totals are recalculated.
  EXPECT_EQ(rows[0].acTot, Units(50));
  const data::TransactionRow& r = rows[1];
  EXPECT_EQ(r.acTot, Units(110));
  EXPECT_EQ(r.acCode, 7);
  EXPECT_EQ(r.acName, "Savings");
  EXPECT_EQ(r.acIn, Units(10));
  // A deposit leaves AcOut null, and no cheque number leaves ChequeNum null rather than empty.
  EXPECT_TRUE(Empty(1, "AcOut"));
  EXPECT_TRUE(Empty(1, "ChequeNum"));
  EXPECT_EQ(r.onStatement, "n");
  EXPECT_EQ(r.tranDate, Day(2024, 6, 1));
  EXPECT_EQ(r.costCode, "Car");
  const CivilTime stamp = DecodeTime(r.postStamp);
  EXPECT_EQ(DateOf(r.postStamp), Day(2026, 6, 1));
  // The stamp keeps the hour, minute and second of Now, but its 700 ms become 0.
  EXPECT_EQ((std::vector<int>{stamp.hour, stamp.minute, stamp.second, stamp.msec}),
            (std::vector<int>{10, 30, 15, 0}));
  // Money in is subtracted from the cost code.
  const auto car = data.CostCode("Car", "2024/2025");
  EXPECT_EQ(car->yearActual, Units(-10));
  // A June 2024 posting lands in months[5] of 2024/2025.
  EXPECT_EQ(car->months[5], Units(-10));
  EXPECT_EQ(watch.entries[1].balance, Units(110));
  EXPECT_TRUE(prompter.shown().empty());
}

// Both withdrawals take the same stamp from the fixed clock. They give running totals of -5 and
// then -5 - 7.25 = -12.25.
TEST_F(PostingTest, TwoWithdrawalsInOneSecondShareTheStampAndTouchNoCostCodeWithoutOne) {
  data.AddAccount("Visa", Money(), 3);
  data.AddCostCode("Car", "2025/2026");
  PostingRequest first = Request("Visa", Units(5), Day(2026, 5, 1), kNoCostCode);
  first.cheque_num = "000123";
  engine.PostWithdrawal(first);
  PostingRequest second = Request("Visa", Units(7.25), Day(2026, 5, 1), kNoCostCode);
  engine.PostWithdrawal(second);

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].postStamp, rows[1].postStamp);
  EXPECT_EQ(rows[0].acTot, Units(-5));
  EXPECT_EQ(rows[1].acTot, Units(-12.25));
  EXPECT_EQ(rows[0].acOut, Units(5));
  EXPECT_TRUE(Empty(0, "AcIn"));
  EXPECT_EQ(rows[0].chequeNum, "000123");
  EXPECT_EQ(rows[1].costCode, kNoCostCode);
  // Without a cost code no cost code year is touched.
  for (const data::CostCodeYear& cc : data::CostCodeYears(data.dm)) EXPECT_EQ(cc.yearActual, Money()) << cc.name.toStdString();
  EXPECT_TRUE(prompter.shown().empty());
}

// A date in 2030 falls in a year that has no "Car" row. The engine shows the error, but the row
// and the balance of -30 stay, and the overdrawn flag is still set.
TEST_F(PostingTest, AYearWithoutTheCostCodeShowsTheLedgerErrorAndThePostingStands) {
  data::AccountRow a = fixture::ActiveAccount("Current", 2);
  a.warnOverdrawn = true;
  data.AddAccount(a);
  data.AddCostCode("Car", "2024/2025");
  PostingRequest req = Request("Current", Units(30), Day(2030, 5, 1), "Car");
  engine.PostWithdrawal(req);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"CCUtil-CostCodeAdd: CostCode not found: Car"});
  EXPECT_EQ(data.Balance("Current"), Units(-30));
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_TRUE(req.warn_overdrawn);  // the warnings still follow
}

TEST_F(PostingTest, AnUnknownAccountChangesNothing) {
  data.AddAccount("Current", Units(1), 2);
  // "Curent" is misspelt, so after the error box the engine throws SilentAbort and writes nothing.
  PostingRequest req = Request("Curent", Units(30), Day(2026, 5, 1), kNoCostCode);
  EXPECT_THROW(engine.PostDeposit(req), SilentAbort);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Error: Account balance not found"});
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(data.Balance("Current"), Units(1));
}

TEST(AccountWarningRules, StrictAtTheLimits) {
  struct Case {
    double balance;
    bool warnOverdrawn, warnLimit, warnNear;
    bool overdrawn, over, near;
  };
  // Limit 500.00, near amount 50.00.
  const Case cases[] = {
      {-1, false, true, true, false, false, false},       {-1, true, true, true, true, false, false},
      {0, true, true, true, false, false, false},         {-450, false, true, true, false, false, false},
      {-460, false, true, true, false, false, true},       {-500, true, true, true, true, false, true},
      {-500.01, false, true, true, false, true, false},   {-600, false, false, true, false, false, true},
      {-600, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    data::AccountRow a;
    a.creditLimit = Units(500);
    a.nearAmount = Units(50);
    a.warnOverdrawn = c.warnOverdrawn;
    a.warnCreditLimit = c.warnLimit;
    a.warnNearCreditLimit = c.warnNear;
    const AccountWarnings w = WarningsFor(a, Units(c.balance));
    EXPECT_EQ(w.overdrawn, c.overdrawn) << c.balance;
    EXPECT_EQ(w.over_limit, c.over) << c.balance;
    EXPECT_EQ(w.near_limit, c.near) << c.balance;
    // The near text is the near amount in locale form, and it is empty whenever near is false.
    EXPECT_EQ(w.near_text, c.near ? fixture::InLocale("50.00") : "") << c.balance;
  }
}

TEST_F(PostingTest, WithdrawalReturnsTheWarningsOfTheNewBalance) {
  data::AccountRow a = fixture::ActiveAccount("Card", 4);
  a.creditLimit = Units(500);
  a.nearAmount = Units(50);
  a.warnCreditLimit = a.warnNearCreditLimit = a.warnOverdrawn = true;
  data.AddAccount(a);
  // The first posting takes 0 to -460, which is overdrawn and near. The same request posted again
  // takes the balance to -920, which sets over-limit and clears near and its text.
  PostingRequest req = Request("Card", Units(460), Day(2026, 5, 1), kNoCostCode);
  engine.PostWithdrawal(req);
  EXPECT_TRUE(req.warn_overdrawn);
  EXPECT_TRUE(req.warn_near_limit);
  EXPECT_EQ(req.near_text, fixture::InLocale("50.00"));
  engine.PostWithdrawal(req);
  EXPECT_TRUE(req.warn_over_limit);
  EXPECT_FALSE(req.warn_near_limit);
  EXPECT_EQ(req.near_text, "");
  EXPECT_TRUE(prompter.shown().empty());
}

TEST(TransferIds, RunFromOneTo60000AndStartAgain) {
  fixture::LedgerData data;
  const struct {
    const char* what;
    std::optional<int> stored;
    int handedOut, storedAfter;
  } cases[] = {
      {"missing key", std::nullopt, 1, 2}, {"zero", 0, 1, 2},          {"middle", 17, 17, 18},
      {"last", 60000, 60000, 60001},       {"past the last", 60001, 1, 2}, {"negative", -5, 1, 2},
  };
  // The cases run in order on one data set: the first relies on no key being stored yet. Stored
  // values from 1 to 60000 are handed out as they are, any other value gives 1, and the next value
  // is stored. The key is written as "NextTranID" and read back as "nexttranid".
  for (const auto& c : cases) {
    if (c.stored) settingsDB::SetInt(data.dm, "NextTranID", *c.stored);
    EXPECT_EQ(GetNextTranID(data.dm), c.handedOut) << c.what;
    EXPECT_EQ(settingsDB::GetInt(data.dm, "nexttranid"), c.storedAfter) << c.what;
  }
}

TEST_F(PostingTest, TransferCreditsTheReceivingAccountFirstWithOneId) {
  data::AccountRow from = fixture::ActiveAccount("Current", 1);
  from.balance = Units(50);
  from.warnOverdrawn = true;
  data.AddAccount(from);
  data.AddAccount("Euro Savings", Money(), 2);
  // Id 60000 is used, and 60001 is stored next. GetNextTranID treats 60001 as past the last id,
  // which is why it returns 1 at the end.
  settingsDB::SetInt(data.dm, "NextTranID", 60000);
  watch.entries[0].name = "Current";
  watch.entries[3].name = "Euro Savings";

  // The fields are: from account, to account, amount out, amount in, details and date. The two
  // amounts may differ, as here 100 out and 120 in.
  const TransferResult r =
      engine.PostTransfer({"Current", "Euro Savings", Units(100), Units(120), "Current > Euro Savings", Day(2026, 5, 2)});

  EXPECT_EQ(r.transfer_id, 60000);
  EXPECT_TRUE(r.warn_overdrawn);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // The receiving leg is written first. Current drops from 50 to -50, which trips its overdrawn
  // warning.
  EXPECT_EQ(rows[0].acName, "Euro Savings");
  EXPECT_EQ(rows[0].tranType, "Transfer In");
  EXPECT_EQ(rows[0].acIn, Units(120));
  EXPECT_EQ(rows[1].tranType, "Transfer Out");
  EXPECT_EQ(rows[1].acOut, Units(100));
  EXPECT_EQ(rows[1].acTot, Units(-50));
  for (const auto& row : rows) {
    EXPECT_TRUE(row.transfer);
    EXPECT_EQ(row.transferID, 60000);
    EXPECT_EQ(row.costCode, kNoCostCode);
    // Both legs carry the transfer flag, the same id, no cost code and the same stamp.
    EXPECT_EQ(row.postStamp, rows[0].postStamp);
  }
  EXPECT_EQ(watch.entries[0].balance, Units(-50));
  EXPECT_EQ(watch.entries[3].balance, Units(120));
  EXPECT_EQ(GetNextTranID(data.dm), 1);
}

TEST_F(PostingTest, ATransferWithAMissingAccount) {
  data.AddAccount("Current", Units(50), 1);
  // A missing target raises its own "To Account" message, which is different from the one for a
  // missing source.
  EXPECT_THROW(engine.PostTransfer({"Current", "Nowhere", Units(10), Units(10), "x", Day(2026, 5, 2)}), SilentAbort);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Error: To Account balance not found"});
  EXPECT_TRUE(Rows().empty());

  prompter.clear();
  EXPECT_THROW(engine.PostTransfer({"Nowhere", "Current", Units(10), Units(10), "x", Day(2026, 5, 2)}), SilentAbort);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Error: Account balance not found"});
  // Neither leg is posted and no id is used.
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(data.Balance("Current"), Units(50));
  // A failed transfer consumes no id, so the key is still unset and reads as 0.
  EXPECT_EQ(settingsDB::GetInt(data.dm, "NextTranID"), 0);
}

TEST_F(PostingTest, AutomaticPostingsCarryTheInstructionAndLeaveTheWatchAlone) {
  data.AddAccount("Current", Units(100), 1);
  data.AddAccount("Savings", Units(0), 2);
  data.AddCostCode("House", "2025/2026");
  watch.entries[0].name = "Current";
  // The instruction value is copied into AutoTranID on every automatic row.
  const TDateTime instruction = Day(2020, 2, 3) + 0.5;
  engine.PostAutoCredit({"Current", "", Units(20), "Rent in", "House", Day(2026, 1, 5), instruction});
  engine.PostAutoDebit({"Current", "", Units(5), "Rates", "House", Day(2026, 1, 6), instruction});
  engine.PostAutoTransfer({"Current", "Savings", Units(30), "Saving", kNoCostCode, Day(2026, 1, 7), instruction});

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<QString> types = {rows[0].tranType, rows[1].tranType, rows[2].tranType, rows[3].tranType};
  // The automatic transfer writes its Out leg before its In leg, and both legs share one transfer
  // id.
  EXPECT_EQ(types, (std::vector<QString>{"Auto Credit", "Auto Debit", "Auto Tran Out", "Auto Tran In"}));
  for (const auto& row : rows) EXPECT_EQ(row.autoTranID, instruction);
  EXPECT_EQ(rows[2].transferID, rows[3].transferID);
  // Current goes 100 + 20 - 5 - 30 = 85. House moves by -20 for the credit and +5 for the debit,
  // giving -15.
  EXPECT_EQ(rows[2].acTot, Units(85));
  EXPECT_EQ(data.CostCode("House", "2025/2026")->yearActual, Units(-15));
  // Automatic postings leave the watch unchanged, even though entry 0 names "Current".
  EXPECT_EQ(watch.entries[0].balance, Money());
}

TEST_F(PostingTest, MultiEntryPostsEveryLineAndWarnsOnceForTheFinalBalance) {
  data::AccountRow a = fixture::ActiveAccount("Current", 5);
  a.warnOverdrawn = true;
  data.AddAccount(a);
  data.AddCostCode("Food", "2025/2026");
  watch.entries[0].name = "Current";
  // In each line the bool marks money in, followed by the amount, details, cost code, type, cheque
  // number and date. The account is named "current" in lower case and is still found.
  const std::vector<MultiEntryLine> lines = {
      {false, Units(30), "Shop", "Food", "Card Purchase", "", Day(2025, 7, 1)},
      {true, Units(10), "Refund", "Food", "Refund", "000777", Day(2025, 7, 2)},
      {false, Units(5), "Fee", kNoCostCode, "Bank Charges", "", Day(2031, 1, 1)},
  };
  const MultiEntryResult r = engine.PostMultiEntry("current", lines);
  // The balance goes 0 - 30 = -30, then -30 + 10 = -20, then -20 - 5 = -25. Only the final balance
  // is tested, and it is overdrawn.
  EXPECT_EQ(r.new_balance, Units(-25));
  EXPECT_TRUE(r.warnings.overdrawn);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].acTot, Units(-30));
  EXPECT_EQ(rows[1].acTot, Units(-20));
  EXPECT_EQ(rows[1].chequeNum, "000777");
  // Food gets 30 - 10 = 20. A line dated January 2031 falls in 2030/2031, and that year is added.
  EXPECT_EQ(data.CostCode("Food", "2025/2026")->yearActual, Units(20));
  const std::vector<QString> years = data::FinYearRows(data.dm);
  EXPECT_NE(std::find(years.begin(), years.end(), "2030/2031"), years.end());
  EXPECT_EQ(watch.entries[0].balance, Units(-25));
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(PostingTest, ADateChangeReachesBothLegsOfThatTransferOnly) {
  data.AddAccount("Current", Units(50), 1);
  data.AddAccount("Savings", Units(50), 2);
  // The id is reset to 8 so the third transfer reuses it. That leaves two transfers with id 8,
  // told apart by date.
  settingsDB::SetInt(data.dm, "NextTranID", 8);
  engine.PostTransfer({"Current", "Savings", Units(1), Units(1), "a", Day(2026, 3, 1)});  // id 8
  engine.PostTransfer({"Current", "Savings", Units(2), Units(2), "b", Day(2026, 3, 1)});  // id 9
  settingsDB::SetInt(data.dm, "NextTranID", 8);
  engine.PostTransfer({"Current", "Savings", Units(3), Units(3), "c", Day(2026, 4, 1)});  // id 8 again

  // Only rows with id 8 and the old date of 1 March change. The April pair, also id 8, keeps its
  // date.
  UpdateTransferPartner(data.dm, 8, "TranDate", DateToShortText(Day(2026, 3, 9)), Day(2026, 3, 1));
  std::vector<TDateTime> dates;
  for (const auto& r : Rows()) dates.push_back(r.tranDate);
  EXPECT_EQ(dates, (std::vector<TDateTime>{Day(2026, 3, 9), Day(2026, 3, 9), Day(2026, 3, 1), Day(2026, 3, 1),
                                           Day(2026, 4, 1), Day(2026, 4, 1)}));

  // An unreadable date throws before any row changes.
  EXPECT_THROW(UpdateTransferPartner(data.dm, 9, "TranDate", "no date", Day(2026, 3, 1)), SilentAbort);
  EXPECT_EQ(Rows()[2].tranDate, Day(2026, 3, 1));
}

TEST(AmountCheck, NamesWhatIsWrong) {
  ScriptedPrompter prompter;
  const struct {
    const char* text;
    const char* message;  // nullptr: valid
  } cases[] = {
      {"12.50", nullptr},
      {"0.01", nullptr},
      {"12a", "Invalid Amount Entered"},
      {"   ", "Please enter an amount"},
      {"", "Please enter an amount"},
      {"0", "Invalid Amount - Zero or Negative not valid"},
      {"-3", "Invalid Amount - Zero or Negative not valid"},
  };
  for (const auto& c : cases) {
    prompter.clear();
    // Amounts are passed in locale form. A refused amount raises exactly one error box naming the
    // fault, and a valid one raises none.
    EXPECT_EQ(ValidAmount(fixture::InLocale(c.text)), c.message == nullptr) << c.text;
    if (c.message)
      EXPECT_EQ(prompter.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, c.message}})) << c.text;
    else
      EXPECT_TRUE(prompter.shown().empty()) << c.text;
  }
}

}  // namespace

}  // namespace posting_posting_engine_test
