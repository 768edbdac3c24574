// The rules of the deposit, withdrawal and transfer forms: the checks of OK
// in order with their boxes, the 180-day questions, the similar-transaction
// search, posting with the report and warnings, transfers between currencies,
// the cost code lists per financial year, short codes and the memo layout.
#include <gtest/gtest.h>

#include <functional>

#include "common/qt/locale_format.h"
#include "data/src/settings_db.h"
#include "ledger/src/entry/deposit_withdraw_form.h"
#include "ledger/src/entry/memo_layout.h"
#include "ledger/src/entry/short_codes.h"
#include "ledger/src/entry/transfer_form.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace entry_entry_logic_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// The fixed day every form receives as today, so the 180-day questions and the financial year of
// the cost codes are measured from 15 June 2026; kToday below must name the same day.
TDateTime Today() { return Day(2026, 6, 15); }
// Turns a day into the date text the forms parse, so a test can build the date field from a day
// plus an offset in days.
QString Text(TDateTime d) { return DateToShortText(d); }

// Each test gets a fresh data set, a prompter and a balance watch list; the forms get the address
// of watch, so the balances they post can be read back from its entries.
struct EntryTest : ::testing::Test {
  fixture::EntryData data;
  // Tests queue the answers for confirm boxes here and afterwards read back every box shown, in
  // order, through shown() and texts().
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  // Visa (100) and Savings (500) are home-currency accounts and Euro Card is a Euro account; Car
  // and Food exist only for 2026/2027, the financial year that holds Today().
  void SetUp() override {
    data.Add("Visa", 7, Units(100));
    data.Add("Savings", 8, Units(500));
    data.AddForeign("Euro Card", 9, "Euro");
    data.CostCodes("2026/2027", {"Car", "Food"});
  }
  // Builds a deposit or withdrawal form on the shared data, watch list and fixed today.
  DepositWithdrawForm Form(EntryDirection d) { return DepositWithdrawForm(data.dm, *data.dc, &watch, d, Today()); }
  // Returns an entry that passes every check, so each test changes only the field it is about; the
  // type follows the direction and the cheque number stays empty.
  MoneyEntryInput Input(EntryDirection d, const QString& amount = "25.00", const QString& date = "15/06/2026") {
    MoneyEntryInput in;
    in.account = "Visa";
    in.tranType = d == EntryDirection::Deposit ? "Paid In" : "Cheque";
    in.details = "Garage";
    in.costCode = "Car";
    in.amountText = amount;
    in.dateText = date;
    return in;
  }
};

// One table for the checks of all three forms: each case breaks the valid
// entry of its form and names the one box that must be shown, the field that
// gets the focus and whether it turns red. Nothing may be written.
enum class FormKind { Deposit, Withdrawal, Transfer };

// The valid entry shared by the three forms; to and convert are read only for transfers, while
// type and costCode are read only for deposits and withdrawals.
struct Entry {
  QString account = "Visa";
  QString to = "Savings";
  QString type;  // filled per form
  QString details = "Garage";
  QString costCode = "Car";
  QString amount = "25.00";
  QString convert = "0.00";
  QString date = "15/06/2026";
};

// change usually breaks two fields, and the box expected is the one for the earlier check, so the
// table also pins the order of the checks; answers are queued before OK for cases that meet a
// confirm box.
struct CheckCase {
  const char* name;
  FormKind form;
  std::function<void(Entry&)> change;
  std::vector<Answer> answers;
  Shown box;
  EntryField field;
  bool red;
};

// Offsets are counted from kToday; for example -181 gives "16/12/2025".
const QDate kToday(2026, 6, 15);
QString DaysFromToday(int days) { return kToday.addDays(days).toString("dd/MM/yyyy"); }

// Read in order, the cases show the checks run as account, type, details, cost code, amount text,
// zero, negative, date, then the date's age; for transfers, details comes before the same-account
// check, and that check comes before the zero check. For example, WithdrawalNoCostCode also sets
// the amount to "x" but expects the cost code box. Only the amount, conversion and date fields
// turn red, and a refused date question does not.
const CheckCase kChecks[] = {
    {"DepositNoAccount", FormKind::Deposit, [](Entry& e) { e.account = ""; e.type = ""; }, {},
     {BoxKind::Warning, "Please select an Account for this transaction"}, EntryField::Account, false},
    {"WithdrawalNoType", FormKind::Withdrawal, [](Entry& e) { e.type = ""; e.details = ""; }, {},
     {BoxKind::Warning, "Please select a type of transaction"}, EntryField::TranType, false},
    {"DepositBlankDetails", FormKind::Deposit, [](Entry& e) { e.details = "   "; e.amount = "0"; }, {},
     {BoxKind::Warning, "Plese give payee information"}, EntryField::Details, false},
    {"WithdrawalNoCostCode", FormKind::Withdrawal, [](Entry& e) { e.costCode = ""; e.amount = "x"; }, {},
     {BoxKind::Warning, "Please select a costcode"}, EntryField::CostCode, false},
    {"DepositAmountNotANumber", FormKind::Deposit, [](Entry& e) { e.amount = "12a"; e.date = "x"; }, {},
     {BoxKind::Warning, "Invalid Amount entered"}, EntryField::Amount, true},
    {"WithdrawalZero", FormKind::Withdrawal, [](Entry& e) { e.amount = "0.00"; }, {},
     {BoxKind::Warning, "Zero amounts not allowed - please put in correct amount"}, EntryField::Amount, true},
    {"DepositNegative", FormKind::Deposit, [](Entry& e) { e.amount = "-5"; }, {},
     {BoxKind::Warning, "Amount can not be negative - please re-enter"}, EntryField::Amount, true},
    {"WithdrawalBadDate", FormKind::Withdrawal, [](Entry& e) { e.date = "31/02/2026"; }, {},
     {BoxKind::Warning, "Invalid Date entered"}, EntryField::Date, true},
    {"DepositOldDateRefused", FormKind::Deposit, [](Entry& e) { e.date = DaysFromToday(-181); }, {Answer::No},
     {BoxKind::Confirm, "Date is more than 6 months old.  Is Date entered Correct?"}, EntryField::Date, false},
    {"WithdrawalFutureDateRefused", FormKind::Withdrawal, [](Entry& e) { e.date = DaysFromToday(181); },
     {Answer::No}, {BoxKind::Confirm, "Date is more than 6 months in future.  Is Date entered Correct?"},
     EntryField::Date, false},
    {"TransferNoFromAccount", FormKind::Transfer, [](Entry& e) { e.account = ""; e.details = ""; }, {},
     {BoxKind::Warning, "Please select an Account for this transaction"}, EntryField::Account, false},
    {"TransferNoDetails", FormKind::Transfer, [](Entry& e) { e.details = " "; e.to = "Visa"; }, {},
     {BoxKind::Warning, "Plese give payee information"}, EntryField::Details, false},
    {"TransferConversionEmpty", FormKind::Transfer, [](Entry& e) { e.to = "Euro Card"; e.convert = ""; }, {},
     {BoxKind::Warning, "Please enter the amount the transfer converts to"}, EntryField::Convert, true},
    {"TransferSameAccount", FormKind::Transfer, [](Entry& e) { e.to = "Visa"; e.amount = "0"; }, {},
     {BoxKind::Warning, "You cannot tranfer to the same account as you are transfering from"},
     EntryField::ToAccount, false},
    {"TransferZero", FormKind::Transfer, [](Entry& e) { e.amount = "0"; }, {},
     {BoxKind::Warning, "Zero amounts not allowed - please put in correct amount"}, EntryField::Amount, true},
    {"TransferConversionZero", FormKind::Transfer, [](Entry& e) { e.to = "Euro Card"; e.convert = "0"; }, {},
     {BoxKind::Warning, "Conversion Amount cannot be 0"}, EntryField::Convert, true},
    {"TransferConversionNegative", FormKind::Transfer,
     [](Entry& e) { e.to = "Euro Card"; e.convert = "-1"; e.date = "bad"; }, {},
     {BoxKind::Warning, "Conversion Amount cannot be negative"}, EntryField::Convert, true},
    {"TransferOldDateRefused", FormKind::Transfer, [](Entry& e) { e.date = DaysFromToday(-200); }, {Answer::No},
     {BoxKind::Confirm, "Date is more than 6 months old.  Is Date entered Correct?"}, EntryField::Date, false},
};

// Joins the fixture to the table so each case runs on a fresh data set.
struct OkChecks : EntryTest, ::testing::WithParamInterface<CheckCase> {};

// The type is set per form before change runs, so cases such as WithdrawalNoType can blank it.
TEST_P(OkChecks, ShowOneBoxFocusTheFieldAndWriteNothing) {
  const CheckCase& c = GetParam();
  Entry e;
  e.type = c.form == FormKind::Deposit ? "Paid In" : "Cheque";
  c.change(e);
  // One queued answer per confirm box; a case with no answers must stop at a warning.
  for (Answer a : c.answers) prompter.AddAnswers({a});
  EntryResult r;
  if (c.form == FormKind::Transfer) {
    TransferForm form(data.dm, *data.dc, &watch, Today());
    // The transfer input order is from, to, details, amount, converted amount, date; it has no
    // type or cost code.
    r = form.Ok({e.account, e.to, e.details, e.amount, e.convert, e.date});
  } else {
    const EntryDirection d = c.form == FormKind::Deposit ? EntryDirection::Deposit : EntryDirection::Withdrawal;
    DepositWithdrawForm form(data.dm, *data.dc, &watch, d, Today());
    // The fifth value is left empty; amount and date follow it in the aggregate order.
    MoneyEntryInput in{e.account, e.type, e.details, e.costCode, "", e.amount, e.date};
    r = form.Ok(in, {});
  }
  // A refused entry must leave everything as it was: no rows, Visa still at 100, and NextTranID
  // still 0, so no transaction id has been used up.
  EXPECT_FALSE(r.posted);
  EXPECT_EQ(prompter.shown(), std::vector<Shown>{c.box});
  EXPECT_EQ(r.field, c.field);
  EXPECT_EQ(r.markRed, c.red);
  EXPECT_TRUE(data.Rows().empty());
  EXPECT_EQ(data.Balance("Visa"), Units(100));
  EXPECT_EQ(settingsDB::GetInt(data.dm, "NextTranID"), 0);
}

// Each instance takes its case name as its test name.
INSTANTIATE_TEST_SUITE_P(Entry, OkChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry exactly 180 days back is taken without a question, while 181 days ahead asks once, and
// Yes then posts; the two deposits of 10 take Visa from 100 to 120.
TEST_F(EntryTest, DateExactly180DaysAwayIsNotQuestionedAndAcceptedAnswersPost) {
  DepositWithdrawForm form = Form(EntryDirection::Deposit);
  MoneyEntryInput in = Input(EntryDirection::Deposit, "10", DaysFromToday(-180));
  in.costCode = "[none]";  // the cost codes are those of this year
  ASSERT_TRUE(form.Ok(in, {}).posted);
  EXPECT_TRUE(prompter.shown().empty());

  prompter.AddAnswers({Answer::Yes});
  in = Input(EntryDirection::Deposit, "10", DaysFromToday(181));
  in.costCode = "[none]";
  ASSERT_TRUE(form.Ok(in, {}).posted);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Date is more than 6 months in future.  Is Date entered Correct?"});
  EXPECT_EQ(data.Balance("Visa"), Units(120));
}

// The report is made of segments joined by '|' (message, balance label, amount), the form
// LayOutMemo splits; an empty cost code is stored as "[none]".
TEST_F(EntryTest, DepositWithoutCostCodePostsNoneAndReportsTheBalance) {
  DepositWithdrawForm form = Form(EntryDirection::Deposit);
  MoneyEntryInput in = Input(EntryDirection::Deposit, "25.50");
  in.costCode = "";
  QString report;
  ASSERT_TRUE(form.Ok(in, {{}, {}, [&](const QString& t) { report = t; }}).posted);
  EXPECT_EQ(report, " You have deposited 25.50| The Balance of Visa is now |  125.50");
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].costCode, "[none]");
  EXPECT_EQ(rows[0].acIn, Units(25.5));
  EXPECT_EQ(rows[0].tranType, "Paid In");
  EXPECT_TRUE(prompter.shown().empty());  // a deposit shows no account warnings
}

// Gold Card starts at -400 with a limit of 500 and a near amount of 50. Withdrawing 60 gives -460,
// which is overdrawn and 40 from the limit, so two info boxes appear. Another 50 then gives -510,
// which is over the limit, and that box is a warning. The account is picked by its "name -
// friendly name" text, while rows and the report use the plain name.
TEST_F(EntryTest, WithdrawalPostsWithChequeAndCostCodeThenWarns) {
  data::AccountRow a = fixture::ActiveAccount("Gold Card", 10, Units(-400));
  a.friendlyName = "Holiday";
  a.warnOverdrawn = a.warnNearCreditLimit = a.warnCreditLimit = true;
  a.creditLimit = Units(500);
  a.nearAmount = Units(50);
  data.Add(a);
  // Only watch entries that name an account get that account's new balance after posting.
  watch.entries[0].name = "Gold Card";
  DepositWithdrawForm form = Form(EntryDirection::Withdrawal);
  MoneyEntryInput in = Input(EntryDirection::Withdrawal, "60");
  in.account = "Gold Card - Holiday";
  in.chequeNum = "100234";
  std::vector<QString> order;
  MoneyEntryHooks hooks;
  hooks.processing = [&] { order.push_back("processing"); };
  hooks.showReport = [&](const QString& t) { order.push_back(t); };
  // The processing hook runs before the report, and the account boxes are checked separately
  // through the prompter.
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  EXPECT_EQ(order, (std::vector<QString>{"processing",
                                         " You have withdrawn 60| The Balance of Gold Card is now |  -460.00"}));
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{
                                  {BoxKind::Info, "Account: Gold Card - Holiday is overdrawn"},
                                  {BoxKind::Info, "Account: Gold Card - Holiday is within 50.00 of account credit limit"},
                              }));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].chequeNum, "100234");
  EXPECT_EQ(rows[0].acOut, Units(60));
  // The withdrawal's cost code actual is added to the 2026/2027 row, the financial year of the
  // entry date.
  EXPECT_EQ(data.CostCode("Car", "2026/2027")->yearActual, Units(60));
  EXPECT_EQ(watch.entries[0].balance, Units(-460));

  prompter.clear();
  in.amountText = "50";
  ASSERT_TRUE(form.Ok(in, {}).posted);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "Account: Gold Card - Holiday is overdrawn"},
                                                  {BoxKind::Warning, "Account: Gold Card - Holiday is over account credit limit"}}));
}

// A foreign-currency account is posted with "[none]" even though "Car" was chosen, and the Car
// actual stays at zero.
TEST_F(EntryTest, ForeignAccountPostsWithoutCostCode) {
  DepositWithdrawForm form = Form(EntryDirection::Withdrawal);
  MoneyEntryInput in = Input(EntryDirection::Withdrawal);
  in.account = "Euro Card";
  ASSERT_TRUE(form.Ok(in, {}).posted);
  EXPECT_EQ(data.Rows().at(0).costCode, "[none]");
  EXPECT_EQ(data.CostCode("Car", "2026/2027")->yearActual, Money());
}

// An account the data set does not hold gets through the list checks and stops when the balance is
// read, with one error box and no row written.
TEST_F(EntryTest, AnAccountThatIsGoneStopsWithTheEngineBox) {
  DepositWithdrawForm form = Form(EntryDirection::Deposit);
  MoneyEntryInput in = Input(EntryDirection::Deposit);
  in.account = "Nobody";
  const EntryResult r = form.Ok(in, {});
  EXPECT_FALSE(r.posted);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Error: Account balance not found"});
  EXPECT_TRUE(data.Rows().empty());
}

// Similar transactions: same account, amount and direction, strictly within
// 14 days either side.
struct SimilarCase {
  // The new withdrawal's date as an offset in days from the existing row on 1 June 2026.
  int daysAfter;
  bool moneyIn;  // of the existing row
  bool asked;
};

struct SimilarTest : EntryTest, ::testing::WithParamInterface<SimilarCase> {};

// Posts one 25.00 row on 1 June in the case's direction, then tries a 25 withdrawal with the same
// details; the hook refuses, so a case that asks posts nothing and leaves one row, and a case that
// doesn't ask posts a second row.
TEST_P(SimilarTest, AsksOnlyWithinFourteenDays) {
  const SimilarCase c = GetParam();
  // The similar-transaction search runs only while this setting is on.
  settingsDB::SetBool(data.dm, "simwarn", true);
  DepositWithdrawForm form = Form(c.moneyIn ? EntryDirection::Deposit : EntryDirection::Withdrawal);
  MoneyEntryInput first = Input(c.moneyIn ? EntryDirection::Deposit : EntryDirection::Withdrawal, "25.00", "01/06/2026");
  ASSERT_TRUE(form.Ok(first, {}).posted);

  DepositWithdrawForm withdraw = Form(EntryDirection::Withdrawal);
  MoneyEntryInput in = Input(EntryDirection::Withdrawal, "25", Text(Day(2026, 6, 1) + c.daysAfter));
  int asked = 0;
  MoneyEntryHooks hooks;
  hooks.confirmSimilar = [&](const EnteredTransaction& t, const std::vector<data::TransactionRow>& rows) {
    ++asked;
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_FALSE(t.moneyIn);
    EXPECT_EQ(t.amount, Units(25));
    return false;  // Cancel
  };
  const EntryResult r = withdraw.Ok(in, hooks);
  EXPECT_EQ(asked, c.asked ? 1 : 0);
  EXPECT_EQ(r.posted, !c.asked);
  EXPECT_EQ(data.Rows().size(), c.asked ? 1u : 2u);
}

// Offsets of 13 either way ask and 14 do not, so the window is strictly under 14 days; an existing
// deposit on the same day does not ask, because the direction must match.
INSTANTIATE_TEST_SUITE_P(Entry, SimilarTest,
                         ::testing::Values(SimilarCase{13, false, true}, SimilarCase{14, false, false},
                                           SimilarCase{-13, false, true}, SimilarCase{-14, false, false},
                                           SimilarCase{0, true, false}));

// With the engine writing a decimal comma, a 12.50 deposit must still match the first 12.50 row:
// the first OK finds nothing and the second asks once.
TEST_F(EntryTest, SimilarSearchFindsAFractionalAmountWhereTheLocaleWritesADecimalComma) {
  engine::EngineLocale comma = engine::CurrentEngineLocale();
  comma.decimalSeparator = ',';
  engine::SetEngineLocale(comma);
  // The destructor puts back the default engine locale even when an assertion returns early, so
  // later tests see the default.
  struct Restore {
    engine::EngineLocale was;
    ~Restore() { engine::SetEngineLocale(was); }
  } restore{engine::DefaultEngineLocale()};
  settingsDB::SetBool(data.dm, "simwarn", true);
  DepositWithdrawForm form = Form(EntryDirection::Deposit);
  MoneyEntryInput in = Input(EntryDirection::Deposit, "12.50");
  int asked = 0;
  MoneyEntryHooks hooks;
  hooks.confirmSimilar = [&](const EnteredTransaction&, const std::vector<data::TransactionRow>& rows) {
    ++asked;
    EXPECT_EQ(rows.size(), 1u);
    return true;
  };
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  EXPECT_EQ(asked, 1);
}

// Apostrophes in the account name and details must neither break the search nor stop it matching,
// and the hook receives the details as typed.
TEST_F(EntryTest, SimilarSearchTakesQuotesInNamesAndDetails) {
  settingsDB::SetBool(data.dm, "simwarn", true);
  data.Add("O'Brien's", 11, Units(10));
  DepositWithdrawForm form = Form(EntryDirection::Deposit);
  MoneyEntryInput in = Input(EntryDirection::Deposit, "5");
  in.account = "O'Brien's";
  in.details = "Joe's 'refund'";
  int asked = 0;
  MoneyEntryHooks hooks;
  hooks.confirmSimilar = [&](const EnteredTransaction& t, const std::vector<data::TransactionRow>& rows) {
    ++asked;
    EXPECT_EQ(t.details, "Joe's 'refund'");
    EXPECT_EQ(rows.at(0).acName, "O'Brien's");
    return true;  // Proceed
  };
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  EXPECT_EQ(asked, 1);
  // Both deposits of 5 posted, because the hook answered Proceed: 10 + 5 + 5 = 20.
  EXPECT_EQ(data.Balance("O'Brien's"), Units(20));
  // Another account with a name that a broken quote would run into finds nothing.
  data.Add("O'Brien", 12);
  in.account = "O'Brien";
  ASSERT_TRUE(form.Ok(in, hooks).posted);
  EXPECT_EQ(asked, 1);
}

// Going from the home-currency Visa to the Euro Card turns on the conversion layout, and the
// details default to "from > to". OK takes 100 from Visa and puts the converted 120 on Euro Card,
// as two rows that share one transfer id: the incoming row is read first, then the outgoing one.
// The message repeats the amount text as typed.
TEST_F(EntryTest, TransferWithConversionPostsBothLegs) {
  watch.entries[0].name = "Visa";
  watch.entries[1].name = "Euro Card";
  TransferForm form(data.dm, *data.dc, &watch, Today());
  const TransferLayout l = form.Layout("Visa", "Euro Card");
  EXPECT_TRUE(l.conversion);
  EXPECT_EQ(l.typeLabel, "Convertion");
  EXPECT_EQ(l.from.currencyLabel, "Home Currency");
  EXPECT_EQ(l.to.currencyLabel, "Euro");
  EXPECT_EQ(l.details, "Visa > Euro Card");

  ASSERT_TRUE(form.Ok({"Visa", "Euro Card", l.details, "100.00", "120.00", "15/06/2026"}).posted);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"The amount of 100.00 has been transferred"});
  EXPECT_EQ(data.Balance("Visa"), Units(0));
  EXPECT_EQ(data.Balance("Euro Card"), Units(120));
  EXPECT_EQ(watch.entries[0].balance, Units(0));
  EXPECT_EQ(watch.entries[1].balance, Units(120));
  const auto rows = data.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].acName, "Euro Card");
  EXPECT_EQ(rows[0].tranType, "Transfer In");
  EXPECT_EQ(rows[0].acIn, Units(120));
  EXPECT_EQ(rows[1].acName, "Visa");
  EXPECT_EQ(rows[1].tranType, "Transfer Out");
  EXPECT_EQ(rows[1].acOut, Units(100));
  EXPECT_EQ(rows[0].transferID, rows[1].transferID);
  EXPECT_TRUE(rows[0].transfer && rows[1].transfer);
  EXPECT_EQ(rows[0].costCode, "[none]");
}

// Between two home-currency accounts, the converted amount "999" is ignored and the amount moves
// as it is, so Current goes from 10 to -20 and the overdrawn box follows the transfer message. The
// fast-pay layout is set only when both accounts have fast pay, which Visa lacks. A null watch
// list is accepted.
TEST_F(EntryTest, TransferBetweenHomeAccountsIgnoresTheConversionAndWarnsOverdrawn) {
  data::AccountRow a = fixture::ActiveAccount("Current", 12, Units(10));
  a.warnOverdrawn = true;
  a.fastPay = true;
  data.Add(a);
  data::AccountRow s = fixture::ActiveAccount("Instant", 13);
  s.fastPay = true;
  data.Add(s);
  TransferForm form(data.dm, *data.dc, nullptr, Today());
  const TransferLayout l = form.Layout("Current", "Instant");
  EXPECT_FALSE(l.conversion);
  EXPECT_TRUE(l.fastPay);
  EXPECT_FALSE(form.Layout("Current", "Visa").fastPay);
  ASSERT_TRUE(form.Ok({"Current", "Instant", "x", "30", "999", "15/06/2026"}).posted);
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"The amount of 30 has been transferred",
                                                    "Account: Current is overdrawn"}));
  EXPECT_EQ(data.Balance("Instant"), Units(30));
  EXPECT_EQ(data.Balance("Current"), Units(-20));
}

// 31 March 2026 falls in 2025/2026 (Car, Holiday) and 1 April 2026 in 2026/2027 (Car, Food). The
// requested code is kept if that year holds it, otherwise the withdrawal uses the "defaultcc" code
// if that year holds it, otherwise the first entry. The deposit's answer in April shows the
// default is not applied there.
TEST_F(EntryTest, CostCodeListFollowsTheFinancialYearOfTheDate) {
  data.CostCodes("2025/2026", {"Car", "Holiday"});
  settingsDB::SetText(data.dm, "defaultcc", "Food");
  const DepositWithdrawForm withdraw = Form(EntryDirection::Withdrawal);
  const DepositWithdrawForm deposit = Form(EntryDirection::Deposit);
  const TDateTime march = Day(2026, 3, 31), april = Day(2026, 4, 1);
  Choices c = withdraw.CostCodes(march, "Holiday");
  EXPECT_EQ(c.items, (QStringList{"[none]", "Car", "Holiday"}));
  EXPECT_EQ(c.Selected(), "Holiday");
  EXPECT_EQ(withdraw.CostCodes(april, "Car").Selected(), "Car");           // in both years
  EXPECT_EQ(withdraw.CostCodes(april, "Holiday").Selected(), "Food");      // the default cost code
  EXPECT_EQ(withdraw.CostCodes(march, "Food").Selected(), "[none]");       // default missing: first entry
  EXPECT_EQ(deposit.CostCodes(april, "Holiday").Selected(), "[none]");
}

// The closed account is left out and the rest are sorted by name; the selections follow the
// "defaultac" and "defaultout" settings, the withdrawal types leave out "Paid In", and -1 means no
// selection.
TEST_F(EntryTest, ListsAreSortedWithTheirDefaults) {
  data::AccountRow closed = fixture::ActiveAccount("Aardvark", 20);
  closed.status = data::kStatusClosed;
  data.Add(closed);
  settingsDB::SetText(data.dm, "defaultac", "Savings");
  settingsDB::SetText(data.dm, "defaultout", "Card Purchase");
  const Choices accounts = Form(EntryDirection::Withdrawal).Accounts();
  EXPECT_EQ(accounts.items, (QStringList{"Euro Card", "Sample Account", "Savings", "Visa"}));
  EXPECT_EQ(accounts.Selected(), "Savings");
  const Choices out = Form(EntryDirection::Withdrawal).TranTypes();
  EXPECT_EQ(out.items.first(), "Account Closed");
  EXPECT_EQ(out.Selected(), "Card Purchase");
  EXPECT_FALSE(out.items.contains("Paid In"));
  EXPECT_EQ(Form(EntryDirection::Deposit).TranTypes().selected, -1);  // no "defaultin"
}

TEST_F(EntryTest, ShortCodesExpandOnlyAsHashAndOneCharacter) {
  // Fills the details of the "#B" short code in the table; expansion reads the cache, so the cache
  // is rebuilt before any lookup.
  engine::TTblTable& fast = data.dm.Table("TFastDetails");
  fast.Open();
  ASSERT_TRUE(fast.Locate("FastCode", engine::TTblValue("#B")));
  fast.Edit();
  fast.FieldByName("Details").SetAsString("Weekly shop");
  fast.Post();
  fast.Close();
  data::RebuildShortCodeCache(data.dm, *data.dc);
  // Case does not matter and surrounding spaces are trimmed; a code with no details gives
  // kShortCodeNotSet, and text that is not '#' plus exactly one character gives no expansion.
  const struct {
    const char* typed;
    std::optional<QString> result;
  } cases[] = {
      {"#b", QString("Weekly shop")}, {" #B ", QString("Weekly shop")}, {"#C", QString(kShortCodeNotSet)},
      {"#bc", std::nullopt},          {"xb", std::nullopt},             {"#", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandShortCode(*data.dc, c.typed), c.result) << c.typed;
}

// Three segments give five lines, with a "  " spacer between each pair; these heights and the
// button top are the values expected for three segments.
TEST(MemoLayoutTest, LinesAndSizes) {
  const MemoLayout m = LayOutMemo("a|b|c");
  EXPECT_EQ(m.lines, (QStringList{"a", "  ", "b", "  ", "c"}));
  EXPECT_EQ(m.formHeight, 218);
  EXPECT_EQ(m.memoHeight, 95);
  EXPECT_EQ(m.buttonTop, 130);
  QStringList many;
  for (int i = 0; i < 30; ++i) many << QString::number(i);
  // Only the first 25 of the 30 segments are laid out: 25 lines plus 24 spacers makes 49.
  EXPECT_EQ(LayOutMemo(many.join('|')).lines.size(), 49);  // 25 segments
}

}  // namespace

}  // namespace entry_entry_logic_test
