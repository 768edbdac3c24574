// Foreign transactions: the entry checks in their order with their boxes, the
// pending row they store, its posting in home currency (balance, row, cost
// code totals of the actual date's year) or deletion, the currency list's
// upkeep, and the sample of foreign transactions.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/qt/locale_format.h"
#include "data/src/currency_table.h"
#include "data/src/foreign_transaction_table.h"
#include "data/src/settings_db.h"
#include "ledger/src/currency/currency_upkeep.h"
#include "ledger/src/currency/foreign_entry_form.h"
#include "ledger/src/currency/foreign_posting.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_foreign.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace currency_foreign_logic_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// The date checks measure from this day: 181 or 200 days back counts as more than six months old.
TDateTime Today() { return Day(2026, 6, 15); }

// A clock a second further on each call, so that pending rows get their own keys.
PostingEngine::Clock Ticking() {
  // The mutable lambda keeps t between calls and adds 1/86400 of a day, one second, before
  // returning it, so the first call gives 12:00:01 on 15 June.
  return [t = Day(2026, 6, 15) + 0.5]() mutable { return t += 1.0 / 86400; };
}

// Visa is account 7 with a zero balance. Car exists in both financial years and Travel only in
// 2026/2027, so a posting's year decides which codes it may use.
struct ForeignTest : ::testing::Test {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  void SetUp() override {
    data.Add("Visa", 7, Units(0));
    data.CostCodes("2025/2026", {"Car"});
    data.CostCodes("2026/2027", {"Car", "Travel"});
  }
  // The valid baseline every case changes: 120.00 Euro on 3 May 2026 under Travel, with a
  // transaction type that depends on the direction.
  ForeignEntryInput Input(EntryDirection d) {
    return {"Visa", d == EntryDirection::Deposit ? "Paid In" : "Card Purchase", "Hotel", "Travel", "Euro", "120.00",
            "03/05/2026"};
  }
  // Stores a pending row through the entry form.
  void Enter(EntryDirection d, std::function<void(ForeignEntryInput&)> change = {}) {
    ForeignEntryInput in = Input(d);
    if (change) change(in);
    // Each row gets a fresh form with its own ticking clock; ASSERT_TRUE stops the test if the row
    // is not stored.
    ForeignEntryForm form(data.dm, *data.dc, d, Today(), Ticking());
    ASSERT_TRUE(form.Ok(in).posted);
  }
  Money CostCodeYear(const QString& name, const QString& year, int month = 0) {
    // Month 0 reads the year's actual total; month m reads months[m - 1], so the 5 May posting is
    // read with 5.
    const auto row = data.CostCode(name, year);
    return month ? row->months[month - 1] : row->yearActual;
  }
};

// Each case breaks the valid entry and names the one box shown, the field
// focused and whether it turns red; nothing is stored.
struct CheckCase {
  const char* name;
  EntryDirection direction;
  std::function<void(ForeignEntryInput&)> change;
  // Answers queued for confirm boxes; only the old date case has one.
  std::vector<Answer> answers;
  Shown box;
  EntryField field;
  bool red;
};

// The same day as Today(), held as a QDate so days can be added and the result written in the
// dd/MM/yyyy form the entry takes.
const QDate kToday(2026, 6, 15);
QString DaysFromToday(int days) { return kToday.addDays(days).toString("dd/MM/yyyy"); }
constexpr auto kDep = EntryDirection::Deposit;
constexpr auto kWd = EntryDirection::Withdrawal;

// Several cases break more than one field to pin the order of the checks. A missing account is
// reported before a missing type, a missing currency before a zero amount, and a bad amount before
// a bad date. Only amount and date faults turn red. An old date answered No stops the entry, and
// an unknown account gives an error box with no field to focus.
const CheckCase kChecks[] = {
    {"NoAccount", kWd, [](auto& e) { e.account = ""; e.tranType = ""; }, {},
     {BoxKind::Warning, "Please select an Account for this transaction"}, EntryField::Account, false},
    {"NoType", kDep, [](auto& e) { e.tranType = ""; e.details = ""; }, {},
     {BoxKind::Warning, "Please select a type of transaction"}, EntryField::TranType, false},
    // The deposit asks for the cost code before the details, the withdrawal the other way round.
    {"DepositCostCodeFirst", kDep, [](auto& e) { e.costCode = ""; e.details = " "; }, {},
     {BoxKind::Warning, "Please select a costcode"}, EntryField::CostCode, false},
    {"DepositNoDetails", kDep, [](auto& e) { e.details = " "; }, {},
     {BoxKind::Warning, "Plese give payee information"}, EntryField::Details, false},
    {"WithdrawalDetailsFirst", kWd, [](auto& e) { e.costCode = ""; e.details = ""; }, {},
     {BoxKind::Warning, "Plese give payee information"}, EntryField::Details, false},
    {"WithdrawalNoCostCode", kWd, [](auto& e) { e.costCode = ""; }, {},
     {BoxKind::Warning, "Please select a costcode"}, EntryField::CostCode, false},
    {"NoCurrency", kWd, [](auto& e) { e.currency = ""; e.amountText = "0"; }, {},
     {BoxKind::Warning, "Please select a currency"}, EntryField::Currency, false},
    {"AmountNotANumber", kDep, [](auto& e) { e.amountText = "12a"; e.dateText = "x"; }, {},
     {BoxKind::Warning, "Invalid Amount entered"}, EntryField::Amount, true},
    {"Zero", kWd, [](auto& e) { e.amountText = "0.00"; }, {},
     {BoxKind::Warning, "Zero amounts not allowed - please put in correct amount"}, EntryField::Amount, true},
    {"Negative", kDep, [](auto& e) { e.amountText = "-5"; }, {},
     {BoxKind::Warning, "Amount can not be negative - please re-enter"}, EntryField::Amount, true},
    {"BadDate", kWd, [](auto& e) { e.dateText = "31/02/2026"; }, {},
     {BoxKind::Warning, "Invalid Date entered"}, EntryField::Date, true},
    {"OldDateRefused", kDep, [](auto& e) { e.dateText = DaysFromToday(-181); }, {Answer::No},
     {BoxKind::Confirm, "Date is more than 6 months old.  Is Date entered Correct?"}, EntryField::Date, false},
    {"AccountGone", kWd, [](auto& e) { e.account = "Nobody"; }, {},
     {BoxKind::Error, "Error: Account balance not found"}, EntryField::None, false},
};

struct EntryChecks : ForeignTest, ::testing::WithParamInterface<CheckCase> {};

// Answers go in before the form is built. Whatever the fault, nothing is posted, only the expected
// box appears, and no pending foreign row exists.
TEST_P(EntryChecks, ShowOneBoxFocusTheFieldAndStoreNothing) {
  const CheckCase& c = GetParam();
  ForeignEntryInput in = Input(c.direction);
  c.change(in);
  for (Answer a : c.answers) prompter.AddAnswers({a});
  ForeignEntryForm form(data.dm, *data.dc, c.direction, Today());
  const EntryResult r = form.Ok(in);
  EXPECT_FALSE(r.posted);
  EXPECT_EQ(prompter.shown(), std::vector<Shown>{c.box});
  EXPECT_EQ(r.field, c.field);
  EXPECT_EQ(r.markRed, c.red);
  EXPECT_TRUE(data::ForeignTransactions(data.dm).empty());
}

// The case's name becomes the parameter's name, so a failure reads as
// Foreign/EntryChecks.ShowOneBoxFocusTheFieldAndStoreNothing/Zero.
INSTANTIATE_TEST_SUITE_P(Foreign, EntryChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForeignTest, EntryStoresAPendingRowAndChangesNoMoney) {
  // Old dates asked about and accepted; a date far ahead is not questioned.
  prompter.AddAnswers({Answer::Yes});
  // There are two entries but only one box: the date 200 days back asks and is accepted with Yes,
  // while the date 400 days ahead is not asked about.
  Enter(kDep, [](auto& e) { e.dateText = DaysFromToday(-200); });
  Enter(kWd, [](auto& e) { e.dateText = DaysFromToday(400); e.amountText = "1250.5"; });
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{
                                  {BoxKind::Confirm, "Date is more than 6 months old.  Is Date entered Correct?"}}));
  const auto rows = data::ForeignTransactions(data.dm);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].postStamp, rows[1].postStamp);
  // The stored order of the two rows is not relied on; the withdrawal is the one that is not a
  // deposit.
  const data::ForeignTransactionRow& w = rows[0].deposit ? rows[1] : rows[0];
  EXPECT_EQ(w.acCode, 7);
  EXPECT_EQ(w.acName, "Visa");
  EXPECT_EQ(w.amount, Units(1250.5));
  EXPECT_EQ(w.details, "Hotel");
  EXPECT_EQ(w.costCode, "Travel");
  EXPECT_EQ(w.tranType, "Card Purchase");
  EXPECT_EQ(w.currencyType, "Euro");
  EXPECT_EQ(w.tranDate, *ShortTextToDate(DaysFromToday(400)));
  // The amount is kept as entered, 1250.5, and shown with a thousands separator and two decimals:
  // 1,250.50.
  EXPECT_EQ(ForeignAmountText(w.amount), "1,250.50");
  // Entering only stores the pending row: no balance, transaction row or cost code total changes
  // until posting.
  EXPECT_EQ(data.Balance("Visa"), Units(0));
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(CostCodeYear("Travel", "2026/2027"), Units(0));
}

TEST_F(ForeignTest, WithdrawalPostedLaterInHomeCurrency) {
  // 120.00 EUR entered for 3 May is posted below as 101.35 in home currency on 5 May.
  Enter(kWd, [](auto& e) { e.currency = "EUR"; });  // 120.00 EUR on 3 May
  ForeignPosting posting(data.dm, *data.dc, &watch);
  ASSERT_FALSE(posting.Empty());
  const PendingDisplay d = posting.Display();
  EXPECT_EQ(d.deposWith, "Withdrawal");
  EXPECT_EQ(d.amount, "120.00");
  EXPECT_EQ(d.date, "03/05/2026");
  QStringList reports;
  // Post takes the home amount, date and cost code, plus a list of callbacks that receive the
  // report text.
  const PendingOutcome o = posting.Post({"101.35", "05/05/2026", "Travel"}, {[&](const QString& t) { reports << t; }});
  // With the only pending row posted, the info box appears and the posting ends Closed.
  EXPECT_EQ(o.end, PendingEnd::Closed);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "No more foreign transactions pending"}}));
  // The report joins its parts with '|'; the balance goes from 0 to 0 - 101.35 = -101.35.
  EXPECT_EQ(reports, QStringList{" You have withdrawn 101.35| The Balance of Visa is now |  -101.35"});

  EXPECT_EQ(data.Balance("Visa"), Units(-101.35));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tranDate, Day(2026, 5, 5));
  // The details keep the foreign amount and currency: "Hotel" + "(120.00EUR)".
  EXPECT_EQ(rows[0].details, "Hotel(120.00EUR)");
  EXPECT_EQ(rows[0].acOut, Units(101.35));
  EXPECT_EQ(rows[0].acTot, Units(-101.35));
  EXPECT_EQ(rows[0].tranType, "Card Purchase");
  EXPECT_EQ(rows[0].costCode, "Travel");
  // A withdrawal adds to the cost code totals, both May's and the year's.
  EXPECT_EQ(CostCodeYear("Travel", "2026/2027", 5), Units(101.35));
  EXPECT_EQ(CostCodeYear("Travel", "2026/2027"), Units(101.35));
  EXPECT_TRUE(data::ForeignTransactions(data.dm).empty());
}

// Loan starts at -700 and warns when overdrawn. A deposit of 80 leaves -700 + 80 = -620, still
// negative, so the info box shows. The deposit entered for 30 March is posted on 2 April, so it
// counts in 2026/2027 as -80, deposits lowering cost code totals, while Car in 2025/2026 stays 0.
TEST_F(ForeignTest, DepositLandsInTheYearOfItsActualDateAndWarnsOnTheAccount) {
  data::AccountRow a = fixture::ActiveAccount("Loan", 8, Units(-700));
  a.warnOverdrawn = true;
  data.Add(a);
  Enter(kDep, [](auto& e) { e.account = "Loan"; e.dateText = "30/03/2026"; e.costCode = "Car"; });
  Enter(kWd);
  ForeignPosting posting(data.dm, *data.dc, &watch);
  while (!posting.Row().deposit) posting.Next();
  // The list offers the actual date's year; Car is in both years.
  EXPECT_EQ(posting.CostCodes(Day(2026, 4, 2), "Car").Selected(), "Car");
  EXPECT_EQ(posting.CostCodes(Day(2026, 4, 2), "Gone").Selected(), kNoCostCode);
  const PendingOutcome o = posting.Post({"80", "02/04/2026", "Car"}, {});
  // The withdrawal is still pending, so the posting ends ShowFirst rather than Closed.
  EXPECT_EQ(o.end, PendingEnd::ShowFirst);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "Account: Loan is overdrawn"}}));
  EXPECT_EQ(data.Balance("Loan"), Units(-620));
  EXPECT_EQ(CostCodeYear("Car", "2026/2027"), Units(-80));
  EXPECT_EQ(CostCodeYear("Car", "2025/2026"), Units(0));
  ASSERT_EQ(data.Rows().size(), 1u);
  EXPECT_EQ(data.Rows()[0].acIn, Units(80));
  // The withdrawal is still pending and now the first row.
  ASSERT_EQ(data::ForeignTransactions(data.dm).size(), 1u);
  EXPECT_FALSE(posting.Row().deposit);
}

// Each bad home posting input keeps the row (Stay), names the field to focus and shows one box.
TEST_F(ForeignTest, PostChecksAndDeleteQuestion) {
  Enter(kWd);
  Enter(kWd, [](auto& e) { e.details = "Ferry"; });
  ForeignPosting posting(data.dm, *data.dc, &watch);
  const struct {
    HomePostingInput in;
    Shown box;
    EntryField field;
  } cases[] = {
      {{"0", "05/05/2026", "Travel"}, {BoxKind::Warning, "Zero amounts not allowed - please put in correct amount"},
       EntryField::Amount},
      {{"-1", "05/05/2026", "Travel"}, {BoxKind::Warning, "Amount can not be negative - please re-enter"},
       EntryField::Amount},
      {{"x", "05/05/2026", "Travel"}, {BoxKind::Warning, "Invalid Amount entered"}, EntryField::Amount},
      {{"10", "5 May", "Travel"}, {BoxKind::Warning, "Invalid Date entered"}, EntryField::Date},
  };
  for (const auto& c : cases) {
    // Cleared per case, so each box is compared on its own.
    prompter.clear();
    const PendingOutcome o = posting.Post(c.in, {});
    EXPECT_EQ(o.end, PendingEnd::Stay);
    EXPECT_EQ(o.field, c.field);
    EXPECT_EQ(prompter.shown(), std::vector<Shown>{c.box});
  }
  prompter.clear();
  // Three delete questions. No keeps the row. The first Yes deletes one row and shows the next;
  // the second deletes the last and closes with an info box. Nothing is posted, so the balance
  // stays 0.
  prompter.AddAnswers({Answer::No, Answer::Yes, Answer::Yes});
  EXPECT_EQ(posting.Delete().end, PendingEnd::Stay);
  EXPECT_EQ(posting.Delete().end, PendingEnd::ShowFirst);
  EXPECT_EQ(posting.Delete().end, PendingEnd::Closed);
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Delete - Are you sure?", "Delete - Are you sure?",
                                                    "Delete - Are you sure?",
                                                    "No more foreign transactions pending"}));
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(data.Balance("Visa"), Units(0));
}

TEST_F(ForeignTest, AddingACurrency) {
  CurrencyUpkeep upkeep(data.dm);
  // Blank text is refused with a warning, and "us dollar" is refused as already existing. Yen is
  // added as a user currency at the end, giving five rows, so four were there before.
  EXPECT_FALSE(upkeep.Add("  "));
  EXPECT_FALSE(upkeep.Add("us dollar"));
  EXPECT_TRUE(upkeep.Add("Yen"));
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Warning, "You Must Type in a Currency to add it"},
                                                   {BoxKind::Error, "Currency Already Exists"},
                                                   {BoxKind::Info, "Currency has been added"}}));
  const auto rows = data::Currencies(data.dm);
  EXPECT_EQ(rows.back().currency, "Yen");
  EXPECT_FALSE(rows.back().system);
  EXPECT_EQ(rows.size(), 5u);
}

TEST_F(ForeignTest, DeletingACurrency) {
  CurrencyUpkeep upkeep(data.dm);
  upkeep.Add("Yen");
  upkeep.Add("Rand");
  // Built-in currencies are neither offered nor deleted.
  EXPECT_EQ(upkeep.Deletable(), (QStringList{"AU Dollar", "Yen", "Rand"}));
  data.AddForeign("Sydney", 9, "AU Dollar");
  // Although it is entered as "yen", the pending row still blocks deleting Yen below, so the
  // currency match ignores case.
  Enter(kWd, [](auto& e) { e.currency = "yen"; });
  prompter.clear();
  // The two answers go to the two confirmations: No for "Rand", then Yes for "rand".
  prompter.AddAnswers({Answer::No, Answer::Yes});
  // The checks run in turn: nothing chosen, built in, used by an account, used by a pending row,
  // then the confirmation; only a Yes deletes.
  EXPECT_FALSE(upkeep.Delete(""));
  EXPECT_FALSE(upkeep.Delete("Euro"));
  EXPECT_FALSE(upkeep.Delete("AU Dollar"));
  EXPECT_FALSE(upkeep.Delete("Yen"));
  EXPECT_FALSE(upkeep.Delete("Rand"));
  EXPECT_TRUE(upkeep.Delete("rand"));
  EXPECT_EQ(prompter.shown(),
            (std::vector<Shown>{
                {BoxKind::Warning, "Please Select a Currency to delete"},
                {BoxKind::Error, "The currency Euro is built in and cannot be deleted"},
                {BoxKind::Error, "The currency AU Dollar cannot be deleted: it is used by the account Sydney"},
                {BoxKind::Error, "The currency Yen cannot be deleted: it is used by 1 pending foreign transaction"},
                {BoxKind::Confirm, "Are you sure?"},
                {BoxKind::Confirm, "Are you sure?"},
                {BoxKind::Info, "Currency Deleted"}}));
  // Rand is gone from the list after its deletion.
  EXPECT_EQ(upkeep.Deletable(), (QStringList{"AU Dollar", "Yen"}));
}

// A small sample: balances, running totals and cost code totals recomputed
// from the rows agree with the stored ones, and the counts add up.
TEST(SampleForeign, RowsBalancesAndCostCodesAgree) {
  // Years start in January here, so the first four characters of a cost code year equal the
  // calendar year used below.
  fixture::LedgerData data("January");
  ScriptedPrompter prompter;
  FillSampleData(data.dm, {120, 3, Day(2024, 8, 31)});
  const size_t before = data::Transactions(data.dm).size();
  // Seed 11 and 60 entries between 1 January and 31 August 2024; none of them shows a box.
  const SampleForeignSummary sum = SampleForeignTransactions(data.dm, 11, Day(2024, 1, 1), Day(2024, 8, 31), 60);
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_EQ(sum.entered, 60);
  // Every entry ends posted, deleted or still pending.
  EXPECT_EQ(sum.posted + sum.deleted + sum.pending, sum.entered);
  EXPECT_GT(sum.posted, sum.entered / 2);
  EXPECT_GT(sum.deleted, 0);
  EXPECT_EQ(int(data::ForeignTransactions(data.dm).size()), sum.pending);

  const auto rows = data::Transactions(data.dm);
  // Posting adds one transaction row per posted entry and none for deleted or pending ones.
  EXPECT_EQ(rows.size(), before + size_t(sum.posted));
  std::map<int, Money> balance;
  std::map<std::pair<QString, QString>, Money> costTotals;  // (name, year)
  int foreign = 0, foreignWithCostCode = 0;
  // Rows are read in stored order, so each acTot must equal the account's running sum of acIn -
  // acOut. Cost codes sum acOut - acIn, so withdrawals count up and deposits down.
  for (const data::TransactionRow& r : rows) {
    balance[r.acCode] += r.acIn - r.acOut;
    EXPECT_EQ(r.acTot, balance[r.acCode]);
    if (r.costCode != kNoCostCode)
      costTotals[{r.costCode, QString::number(DecodeDate(r.tranDate).year)}] += r.acOut - r.acIn;
    // Posted foreign rows are recognised by details ending in ')', as in "Hotel(120.00EUR)"; their
    // count must equal the posted count.
    if (!r.details.endsWith(")")) continue;
    ++foreign;
    if (r.costCode != kNoCostCode) ++foreignWithCostCode;
  }
  EXPECT_EQ(foreign, sum.posted);
  EXPECT_GT(foreignWithCostCode, 0);
  // Each account's stored balance must equal the sum from its rows, and each cost code year's
  // total must equal the sum for its calendar year.
  for (const data::AccountRow& a : data::AllAccounts(data.dm))
    EXPECT_EQ(a.balance, balance[a.code]) << a.name.toStdString();
  for (const data::CostCodeYear& cc : data::CostCodeYears(data.dm))
    EXPECT_EQ(cc.yearActual, (costTotals[{cc.name, cc.finYear.left(4)}])) << cc.name.toStdString();
}

}  // namespace

}  // namespace currency_foreign_logic_test
