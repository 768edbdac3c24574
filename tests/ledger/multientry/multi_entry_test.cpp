// The rules of multiple transaction entry: lines posted in order with their
// running balances, every counted line checked before anything is written,
// unticked lines ignored, the financial year of a line's date added, the
// report and the warnings on the final balance; and the short-code store,
// cache and expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/short_code_table.h"
#include "ledger/src/multientry/multi_entry_form.h"
#include "ledger/src/entry/short_codes.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace multientry_multi_entry_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// A fixed today of 15 June 2026 makes the line dates and the six-month date checks independent of
// the clock. It is handed to the form in Form().
TDateTime Today() { return Day(2026, 6, 15); }
QString Text(TDateTime d) { return DateToShortText(d); }

struct MultiTest : ::testing::Test {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;
  QStringList reports;

  // The cost codes are for 2026/2027, the year in which the lines dated around today land. Entry 1
  // of the watch names Visa, so posting writes the new balance there.
  void SetUp() override {
    data.Add("Visa", 7, Units(100));
    data.CostCodes("2026/2027", {"Car", "Food"});
    watch.entries[1].name = "Visa";
  }
  // Each call builds a new form, so no state carries over between the cases of a loop.
  MultiEntryForm Form(TDateTime today = Today()) { return MultiEntryForm(data.dm, *data.dc, &watch, today); }
  MultiEntryHooks Hooks() {
    MultiEntryHooks h;
    h.showReport = [this](const QString& t) { reports << t; };
    return h;
  }
  // Withdrawals of 10, 20 and 30 on lines 1 to 3 (2 and 3 ticked), and an
  // unticked line 4 that would fail every check.
  MultiEntryInput ThreeWithdrawals() {
    MultiEntryInput in;
    in.account = "Visa";
    in.tranType = "Cheque";
    // "20" without decimals is accepted like "10.00".
    const char* amounts[] = {"10.00", "20", "30.00"};
    for (int i = 0; i < 3; ++i) {
      MultiLineInput& l = in.lines[size_t(i)];
      l.ticked = i > 0;
      l.dateText = Text(Today() - i);
      l.chequeNum = QString::number(100 + i);
      l.details = QString("Line %1").arg(i + 1);
      l.costCode = i == 1 ? "[none]" : "Food";
      l.amountText = amounts[i];
    }
    // The fields of the brace list are, in order: ticked, date text, cheque number, details, cost
    // code and amount text.
    in.lines[3] = {false, "no date", "", "", "Car", "x"};
    return in;
  }
};

TEST_F(MultiTest, TickedLinesPostInOrderWithTheirRunningBalances) {
  MultiEntryForm form = Form();
  const MultiEntryOutcome r = form.Ok(ThreeWithdrawals(), Hooks());
  // The running balances are 100 - 10 = 90, 90 - 20 = 70 and 70 - 30 = 40, and row i carries the
  // date of line i + 1.
  ASSERT_TRUE(r.posted);
  EXPECT_EQ(r.balance, Units(40));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 3u);  // the unticked line 4 is neither checked nor posted
  const Money totals[] = {Units(90), Units(70), Units(40)};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].acTot, totals[i]);
    EXPECT_EQ(rows[i].tranDate, Today() - double(i));
    EXPECT_EQ(rows[i].chequeNum, QString::number(100 + int(i)));
    EXPECT_EQ(rows[i].tranType, "Cheque");
    EXPECT_EQ(rows[i].onStatement, "n");
    EXPECT_TRUE(rows[i].acIn.IsZero());
  }
  EXPECT_EQ(rows[1].costCode, "[none]");
  EXPECT_EQ(data.Balance("Visa"), Units(40));
  EXPECT_EQ(data.CostCode("Food", "2026/2027")->yearActual, Units(40));
  EXPECT_EQ(watch.entries[1].balance, Units(40));
  EXPECT_EQ(reports, QStringList{"The Balance of Visa| is now  40.00"});
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(MultiTest, AnyRefusedLineOrAccountWritesNothing) {
  // Still in the list of the open window, but its row is gone.
  data.Add("Old Card", 12);
  // Old Card is added and deleted at once, so its name can still be passed as the account but
  // there is no row behind it.
  data::DeleteAccount(data.dm, 12);
  const struct {
    const char* what;
    std::function<void(MultiEntryInput&)> breakIt;
    Shown box;
    int line;
    EntryField field;
  } cases[] = {
      {"empty amount on line 3", [](MultiEntryInput& in) { in.lines[2].amountText = "  "; },
       {BoxKind::Error, "Please enter an amount"}, 3, EntryField::Amount},
      {"letters for an amount", [](MultiEntryInput& in) { in.lines[1].amountText = "1O.00"; },
       {BoxKind::Error, "Invalid Amount Entered"}, 2, EntryField::Amount},
      {"zero amount", [](MultiEntryInput& in) { in.lines[0].amountText = "0.00"; },
       {BoxKind::Error, "Invalid Amount - Zero or Negative not valid"}, 1, EntryField::Amount},
      {"no date", [](MultiEntryInput& in) { in.lines[2].dateText = "31/02/2026"; },
       {BoxKind::Error, "Invalid Date Entered"}, 3, EntryField::Date},
      {"old date refused", [](MultiEntryInput& in) { in.lines[1].dateText = Text(Today() - 181); },
       {BoxKind::Confirm, "Date is more than 6 months old.  Is Date entered Correct?"}, 2, EntryField::Date},
      {"blank details", [](MultiEntryInput& in) { in.lines[2].details = " "; },
       {BoxKind::Error, "Please give transaction details"}, 3, EntryField::Details},
      {"no account", [](MultiEntryInput& in) { in.account.clear(); },
       {BoxKind::Warning, "Please select an Account for this transaction"}, 0, EntryField::Account},
      {"account gone", [](MultiEntryInput& in) { in.account = "Old Card"; },
       {BoxKind::Error, "Error: Account balance not found"}, 0, EntryField::Account},
  };
  // Each case breaks one thing in a fresh input. It must raise exactly that one box and name the
  // 1-based line, or 0 for the account, together with the field.
  for (const auto& c : cases) {
    prompter.clear();
    MultiEntryInput in = ThreeWithdrawals();
    // In the old-date case no answer is scripted, and the unanswered confirm leaves the line
    // refused.
    c.breakIt(in);
    const MultiEntryOutcome r = Form().Ok(in, Hooks());
    EXPECT_FALSE(r.posted) << c.what;
    EXPECT_EQ(prompter.shown(), std::vector<Shown>{c.box}) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
  }
  // Every line is checked before anything is written, so no case left a row, a balance change, a
  // cost code total or a report.
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(data.Balance("Visa"), Units(100));
  EXPECT_EQ(data.CostCode("Food", "2026/2027")->yearActual, Money());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(MultiTest, DepositsDatedInAMissingYearAddItAndMoveTheTotalsBack) {
  const TDateTime later = Day(2031, 5, 1);  // 2031/2032, not in TFinYear
  MultiEntryInput in;
  in.account = "Visa";
  in.deposits = true;
  in.tranType = "Paid In";
  in.lines[0] = {true, Text(Today()), "", "Refund", "Food", "5.00"};
  in.lines[4] = {true, Text(later), "77", "Rebate", "[none]", "7.50"};
  // The date in 2031 is more than six months ahead, so a confirm box appears, and the scripted Yes
  // lets the line through.
  prompter.AddAnswers({Answer::Yes});  // the date far ahead is meant
  ASSERT_TRUE(Form().Ok(in, Hooks()).posted);
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].acIn, Units(7.5));
  EXPECT_EQ(rows[1].acTot, Units(112.5));
  EXPECT_EQ(rows[1].chequeNum, "77");
  // Money paid in is taken off the cost code, so Food moves from 0 to -5.
  EXPECT_EQ(data.CostCode("Food", "2026/2027")->yearActual, Units(-5));
  const std::vector<QString> years = data::FinYearRows(data.dm);
  EXPECT_NE(std::find(years.begin(), years.end(), "2031/2032"), years.end());
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Date is more than 6 months in future.  Is Date entered Correct?"});
}

TEST_F(MultiTest, AForeignAccountPostsWithoutCostCodes) {
  data.AddForeign("Euro Card", 9, "Euro");
  MultiEntryForm form = Form();
  const AccountFacts euro = form.Account("Euro Card");
  EXPECT_EQ(MultiEntryForm::MoneyTypeText(euro), "Euro");
  EXPECT_EQ(MultiEntryForm::MoneyTypeText(form.Account("Visa")), "Home Currency");
  EXPECT_EQ(form.LineCostCode(false, euro), "[none]");
  MultiEntryInput in = ThreeWithdrawals();
  in.account = "Euro Card";
  ASSERT_TRUE(form.Ok(in, Hooks()).posted);
  for (const auto& row : data.Rows()) EXPECT_EQ(row.costCode, "[none]");
  EXPECT_EQ(data.CostCode("Food", "2026/2027")->yearActual, Money());
}

// Gold Card starts each case at 70, with a 500 limit, a near amount of 50 and all three warnings
// on. Each box appears once, for the balance left after the last line.
TEST_F(MultiTest, WarningsFollowTheFinalBalanceOnly) {
  data::AccountRow gold = fixture::ActiveAccount("Gold Card", 10, Units(70));
  gold.warnOverdrawn = gold.warnCreditLimit = gold.warnNearCreditLimit = true;
  gold.creditLimit = Units(500);
  gold.nearAmount = Units(50);
  data.Add(gold);
  const struct {
    const char* lastAmount;  // after 10 and 20, from 70 each time
    std::vector<Shown> boxes;
  } cases[] = {
      {"30.00", {}},  // 10.00 left
      {"500.00",
       {{BoxKind::Warning, "Account: Gold Card is overdrawn"},
        {BoxKind::Info, "Account: Gold Card is within 50.00 of account credit limit "}}},  // -460.00
      {"550.01", {{BoxKind::Warning, "Account: Gold Card is overdrawn"},
                 {BoxKind::Warning, "Account: Gold Card is over account credit limit"}}},  // -510.01
  };
  for (const auto& c : cases) {
    prompter.clear();
    // The balance goes back to 70 because each case posts again on the same data set.
    data::UpdateAccountBalance(data.dm, 10, Units(70));
    MultiEntryInput in = ThreeWithdrawals();
    in.account = "Gold Card";
    in.lines[2].amountText = c.lastAmount;
    ASSERT_TRUE(Form().Ok(in, Hooks()).posted) << c.lastAmount;
    EXPECT_EQ(prompter.shown(), c.boxes) << c.lastAmount;
  }
}

TEST_F(MultiTest, ShortCodesComeFromTheCacheAndExpandOnlyAsTheWholeField) {
  // "#b" is accepted while "#1" is refused, and the call reports this through its return value.
  ASSERT_TRUE(data::SetShortCodeDetails(data.dm, "#b", "Weekly shop"));
  EXPECT_FALSE(data::SetShortCodeDetails(data.dm, "#1", "no such code"));
  // The cache is a copy: the store's change shows after the rebuild.
  EXPECT_EQ(ShortCodeText(*data.dc, "#B"), kShortCodeNotSet);
  data::RebuildShortCodeCache(data.dm, *data.dc);
  const struct {
    const char* typed;
    std::optional<QString> result;
  } cases[] = {
      {"#b", QString("Weekly shop")},  {" #B ", QString("Weekly shop")}, {"#C", QString(kShortCodeNotSet)},
      {"#B at Tesco", std::nullopt},   {"Paid #B now", std::nullopt},    {"Paid #B", std::nullopt},
      {"#Bb", std::nullopt},           {"B#", std::nullopt},
  };
  // A lookup ignores case and surrounding spaces. Any other text in the field, or a longer code,
  // gives nullopt, and the field is left as typed.
  for (const auto& c : cases) EXPECT_EQ(ExpandShortCode(*data.dc, c.typed), c.result) << c.typed;
}

}  // namespace

}  // namespace multientry_multi_entry_test
