// The account rules behind the account windows: the checks of opening and
// editing in their order, codes, closing, deleting a closed account, the
// default account and the transaction types.
#include <gtest/gtest.h>

#include <functional>

#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "data/src/transaction_table.h"
#include "ledger/src/accounts/account_choice.h"
#include "ledger/src/accounts/account_closing.h"
#include "ledger/src/accounts/account_deleting.h"
#include "ledger/src/accounts/account_editing.h"
#include "ledger/src/accounts/account_opening.h"
#include "ledger/src/posting/transaction_types.h"
#include "tests/ledger/accounts/accounts_fixture.h"

namespace accounts_account_logic_test {

using namespace lark;
using namespace lark::ledger;
using lark::fixture::AccountsData;

namespace {

// Builds an input that passes every opening check for a new name. Each refusal case changes one or
// two fields of it. The credit limit is "0" because an empty one is refused.
NewAccountInput ValidInput(const QString& name) {
  NewAccountInput in;
  in.name = name;
  in.details.bank = "Bank";
  in.details.type = "Visa";
  in.details.limits.creditLimit = "0";
  return in;
}

// Dereferences the optional from EncodeDate, so only real dates may be passed.
TDateTime Day(int y, int m, int d) { return *EncodeDate(y, m, d); }

// The fixture starts with one account, "Sample Account" with code 1, so an untouched store counts
// 1.
int AccountCount(data::TDM& dm) { return static_cast<int>(data::AllAccounts(dm).size()); }

// Appends one row to a table object with integer and text fields.
void AddRow(data::TDM& dm, const char* object, std::initializer_list<std::pair<const char*, int>> ints,
            std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
  engine::TTblTable& t = dm.Table(object);
  t.Open();
  t.Append();
  // The stamp is static, so it keeps rising across every call in the run. Each appended row gets a
  // PostStamp one second later than the last: the first is 2025-01-01 plus 1/86400, the second
  // plus 2/86400.
  static int stamp = 0;  // instructions are keyed on a unique PostStamp
  // Only tables that have a PostStamp field get one; FindField gives null for the others.
  if (engine::TTblField* f = t.FindField("PostStamp")) f->SetAsDateTime(Day(2025, 1, 1) + ++stamp / 86400.0);
  for (const auto& [f, v] : ints) t.FieldByName(f).SetAsInteger(v);
  for (const auto& [f, v] : texts) t.FieldByName(f).SetAsString(v);
  // The table is closed after each row, so every helper opens it afresh.
  t.Post();
  t.Close();
}

// The values of `field` of every row of the table object, in physical order.
std::vector<std::string> Column(data::TDM& dm, const char* object, const char* field) {
  engine::TTblTable& t = dm.Table(object);
  // Clearing the index name gives physical (append) order, which the expected vectors below are
  // written in.
  t.SetIndexName("");
  t.Open();
  std::vector<std::string> v;
  for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName(field).AsString());
  t.Close();
  return v;
}

// One refused input: how to spoil the valid input, and the box kind, message and highlighted field
// that must come back.
struct OpenCase {
  const char* what;
  std::function<void(NewAccountInput&)> change;
  BoxKind box;
  const char* text;
  AccountField field;
};

// Cases with two faults fix which check runs first. A missing bank is reported before a missing
// type, and a duplicate name before a bad statement day.
TEST(AccountOpeningChecks, EachCheckStopsWithItsMessageAndWritesNothing) {
  const std::vector<OpenCase> cases = {
      {"reserved name", [](auto& in) { in.name = "ZTotal"; }, BoxKind::Warning,
       "The name ztotal is reserved for system usage. Please choose a different name", AccountField::Name},
      {"no name", [](auto& in) { in.name = "  "; }, BoxKind::Warning, "Please give the account a name",
       AccountField::Name},
      {"no bank before no type", [](auto& in) { in.details.bank = ""; in.details.type = ""; }, BoxKind::Warning,
       "Please give bank name", AccountField::Bank},
      {"no type", [](auto& in) { in.details.type = ""; }, BoxKind::Warning, "Please give account type", AccountField::Type},
      {"foreign without currency", [](auto& in) { in.foreignCurrency = true; }, BoxKind::Warning,
       "Please give foreign Currency Details", AccountField::Currency},
      {"name in another case", [](auto& in) { in.name = "sample ACCOUNT"; }, BoxKind::Error,
       "Account Name Already exists", AccountField::Name},
      {"duplicate before bad day",
       [](auto& in) {
         // "Sample Account" is the fixture's account, so this name is a duplicate.
         in.name = "Sample Account";
         in.details.limits.remindStatement = true;
         // This day alone would be refused, but the duplicate name is reported instead.
         in.details.limits.statementDay = "x";
       },
       BoxKind::Error, "Account Name Already exists", AccountField::Name},
      {"statement day empty", [](auto& in) { in.details.limits.remindStatement = true; }, BoxKind::Warning,
       "Please give a statement day number or turn off statement reminder", AccountField::StatementDay},
      {"statement day 1a", [](auto& in) { in.details.limits.remindStatement = true; in.details.limits.statementDay = "1a"; },
       BoxKind::Warning, "Invalid Statement Day entered", AccountField::StatementDay},
      {"statement day 29", [](auto& in) { in.details.limits.remindStatement = true; in.details.limits.statementDay = "29"; },
       BoxKind::Warning, "Invalid statement day entered. It must be between 1 and 28 inclusive",
       AccountField::StatementDay},
      {"statement day 0", [](auto& in) { in.details.limits.remindStatement = true; in.details.limits.statementDay = "0"; },
       BoxKind::Warning, "Invalid statement day entered. It must be between 1 and 28 inclusive",
       AccountField::StatementDay},
      {"due day empty", [](auto& in) { in.details.limits.remindPayment = true; }, BoxKind::Warning,
       "Please give a payment due day number or turn off statement reminder", AccountField::DueDay},
      {"due day 2b", [](auto& in) { in.details.limits.remindPayment = true; in.details.limits.dueDay = "2b"; }, BoxKind::Warning,
       "Invalid Payment Day entered", AccountField::DueDay},
      {"due day -1", [](auto& in) { in.details.limits.remindPayment = true; in.details.limits.dueDay = "-1"; }, BoxKind::Warning,
       "Invalid payment due day entered. It must be between 1 and 28 inclusive", AccountField::DueDay},
      {"no credit limit", [](auto& in) { in.details.limits.creditLimit = ""; }, BoxKind::Warning,
       "Please give a credit limit", AccountField::CreditLimit},
      {"credit limit not money", [](auto& in) { in.details.limits.creditLimit = "12x"; }, BoxKind::Warning,
       "Invalid credit limit entered", AccountField::CreditLimit},
      {"near warning without amount", [](auto& in) { in.details.limits.warnNearCreditLimit = true; }, BoxKind::Warning,
       "Please give an amount or turn off warnings for being near credit limit ", AccountField::NearAmount},
      {"near amount not money",
       [](auto& in) {
         // Turning the near-limit warning on makes its amount required and parsed as money.
         in.details.limits.warnNearCreditLimit = true;
         in.details.limits.nearAmount = "ten";
       },
       BoxKind::Warning, "Invalid amount entered", AccountField::NearAmount},
      {"opening balance not money", [](auto& in) { in.openingBalance = "1O0"; }, BoxKind::Warning,
       "Invalid opening balance entered", AccountField::OpeningBalance},
  };
  AccountsData d;
  AccountOpening opening(d.dm, *d.dc, d.reminders);
  // One AccountOpening serves every case, so a refused Create must leave nothing behind that
  // changes the next case.
  for (const OpenCase& c : cases) {
    NewAccountInput in = ValidInput("Visa");
    c.change(in);
    const AccountOutcome out = opening.Create(in);
    EXPECT_FALSE(out.ok) << c.what;
    EXPECT_EQ(out.box, c.box) << c.what;
    EXPECT_EQ(out.text, c.text) << c.what;
    EXPECT_EQ(out.field, c.field) << c.what;
  }
  // Still only the fixture's account, so no refused input wrote an account.
  EXPECT_EQ(AccountCount(d.dm), 1);
  // No refusal reached the reminder side either.
  EXPECT_TRUE(d.reminders.calls.isEmpty());
}

TEST(AccountOpening, CreatesTheAccountWithItsReminders) {
  AccountsData d;
  AccountOpening opening(d.dm, *d.dc, d.reminders);
  NewAccountInput in = ValidInput("Visa");
  // The friendly name is trimmed before it is stored, as the expected "Holiday card" shows.
  in.details.friendlyName = "  Holiday card ";
  in.foreignCurrency = true;
  in.currency = "Euro";
  in.details.limits.remindStatement = true;
  in.details.limits.statementDay = "28";
  // With the payment reminder off, 31 is not range-checked. It is stored as 1, and Create also
  // writes "1" back into `in`, as checked below.
  in.details.limits.dueDay = "31";  // reminder off: stored as 1
  // Money keeps four decimals in its raw form: 1500.50 × 10000 = 15005000.
  in.details.limits.creditLimit = "1500.50";
  in.details.limits.nearAmount = "99";  // warning off: stored as 0
  const AccountOutcome out = opening.Create(in);
  ASSERT_TRUE(out.ok) << out.text.toStdString();
  EXPECT_EQ(out.text, "Account created successfully");
  EXPECT_EQ(in.details.limits.dueDay, "1");
  EXPECT_EQ(in.details.limits.nearAmount, "0");

  const auto a = data::FindAccountByName(d.dm, "Visa");
  ASSERT_TRUE(a);
  // The new code is one above the largest existing code, which is the fixture's 1.
  EXPECT_EQ(a->code, 2);
  EXPECT_EQ(a->status, "Active");
  EXPECT_EQ(a->friendlyName, "Holiday card");
  // A foreign-currency account is stored with homeCurrency false and the chosen currency name.
  EXPECT_FALSE(a->homeCurrency);
  EXPECT_EQ(a->currencyType, "Euro");
  EXPECT_EQ(a->statementDay, 28);
  EXPECT_EQ(a->dueDay, 1);
  EXPECT_EQ(a->creditLimit, Money::FromRaw(15005000));
  EXPECT_EQ(a->nearAmount, Money());
  EXPECT_TRUE(a->warnStatementDue);
  EXPECT_FALSE(a->warnPayDue);
  EXPECT_TRUE(a->balance.IsZero());
  EXPECT_EQ(FriendlyNames::MergedNameOf(*d.dc, "Visa"), "Visa - Holiday card");
  // Only the statement reminder is added, with day 28. Then reminders are generated and the list
  // refilled, in that order.
  EXPECT_EQ(d.reminders.calls, (QStringList{"add Monthly 1 State Statement Due 28 Visa", "generate", "fill"}));
}

// A card opened owing 1,250.75: its first transaction takes the balance
// there, dated today, without a cost code; blank or zero posts nothing.
TEST(AccountOpening, AnOpeningBalanceIsTheFirstTransaction) {
  AccountsData d;
  const TDateTime now = Day(2026, 4, 12) + 0.5;
  // A clock is injected at midday, so the test can show the transaction date keeps only the day.
  AccountOpening opening(d.dm, *d.dc, d.reminders, [now] { return now; });
  const struct {
    const char* name;
    QString typed;
    Money balance;
  } cases[] = {{"Card", "-1250.75", Money::FromRaw(-12507500)}, {"Saver", " 300 ", Money::FromRaw(3000000)},
               {"Blank", "", Money()}, {"Zero", "0.00", Money()}};
  for (const auto& c : cases) {
    NewAccountInput in = ValidInput(c.name);
    in.openingBalance = c.typed;
    ASSERT_TRUE(opening.Create(in).ok) << c.name;
    const auto a = data::FindAccountByName(d.dm, c.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->balance, c.balance) << c.name;
    const auto rows = data::Transactions(d.dm, engine::FilterEquals("AcCode", a->code));
    if (c.balance.IsZero()) {
      EXPECT_TRUE(rows.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0].acTot, c.balance);
    // The in and out amounts of the single row net to the opening balance, which is also its
    // running total.
    EXPECT_EQ(rows[0].acIn - rows[0].acOut, c.balance);
    EXPECT_EQ(rows[0].tranDate, Day(2026, 4, 12));
    EXPECT_EQ(rows[0].details, "Opening balance");
    EXPECT_EQ(rows[0].costCode, "[none]");
    EXPECT_EQ(rows[0].acName, c.name);
  }
}

// Once the fixture's account is gone no code remains, so "First" gets 0 + 1 = 1 and "Second" gets
// 2. After "Second" is deleted the largest code is 1 again, so "Third" gets 2 a second time.
TEST(AccountOpening, CodesFollowTheLargestAndReuseTheDeletedHighest) {
  AccountsData d;
  AccountOpening opening(d.dm, *d.dc, d.reminders);
  data::DeleteAccount(d.dm, 1);
  NewAccountInput first = ValidInput("First");
  ASSERT_TRUE(opening.Create(first).ok);
  EXPECT_EQ(data::FindAccountByName(d.dm, "First")->code, 1);
  NewAccountInput second = ValidInput("Second");
  ASSERT_TRUE(opening.Create(second).ok);
  EXPECT_EQ(data::FindAccountByName(d.dm, "Second")->code, 2);

  // Deleting needs a closed account, so "Second" is closed first.
  ASSERT_TRUE(AccountClosing(d.dm, *d.dc, d.reminders, Day(2025, 3, 1)).Close("Second").ok);
  ASSERT_TRUE(AccountDeleting(d.dm, *d.dc).Delete("Second").ok);
  NewAccountInput third = ValidInput("Third");
  ASSERT_TRUE(opening.Create(third).ok);
  EXPECT_EQ(data::FindAccountByName(d.dm, "Third")->code, 2);
}

// "Cent" (+0.01) and "Owing" (−0.01) are not zero and "Closed" is not active, so none is offered.
// "Empty" takes the Add defaults and is listed in name order before "Sample Account".
TEST(AccountClosing, OffersOnlyActiveAccountsWithZeroBalance) {
  AccountsData d;
  d.Add(2, "Cent", data::kStatusActive, Money::FromRaw(100));
  d.Add(3, "Owing", data::kStatusActive, Money::FromRaw(-100));
  d.Add(4, "Closed", data::kStatusClosed);
  d.Add(5, "Empty");
  EXPECT_EQ(AccountClosing(d.dm, *d.dc, d.reminders, 0).ClosableAccounts(), (QStringList{"Empty", "Sample Account"}));
}

TEST(AccountClosing, MarksTheAccountAndItsInstructionsAndRemovesItsReminders) {
  AccountsData d;
  d.Add(2, "Visa");
  // Instruction rows for Visa (code 2) and for other accounts. The transfer rows cover Visa as the
  // source, Visa as the target, and neither.
  AddRow(d.dm, "TAutoCred", {{"AcCode", 2}}, {{"Expired", "N"}});
  AddRow(d.dm, "TAutoCred", {{"AcCode", 1}}, {{"Expired", "N"}});
  AddRow(d.dm, "TAutoDebt", {{"AcCode", 2}}, {{"Expired", "Y"}});
  AddRow(d.dm, "TAutoTran", {{"AcCode", 2}, {"ToAcCode", 1}}, {{"Expired", "N"}});
  AddRow(d.dm, "TAutoTran", {{"AcCode", 1}, {"ToAcCode", 2}}, {{"Expired", "N"}});
  AddRow(d.dm, "TAutoTran", {{"AcCode", 1}, {"ToAcCode", 3}}, {{"Expired", "N"}});

  const TDateTime today = Day(2025, 6, 30);
  // The lower-case name still finds "Visa". The clock is at midday, but the archive date keeps
  // only the day.
  const AccountOutcome out = AccountClosing(d.dm, *d.dc, d.reminders, today + 0.5).Close("visa");
  ASSERT_TRUE(out.ok) << out.text.toStdString();
  const auto a = data::FindAccountByCode(d.dm, 2);
  EXPECT_EQ(a->status, "Closed");
  EXPECT_EQ(a->archiveDate, today);
  // Visa's rows become "C" whatever their earlier flag, even the "Y" one. Account 1's own credit
  // and its 1→3 transfer keep "N".
  EXPECT_EQ(Column(d.dm, "TAutoCred", "Expired"), (std::vector<std::string>{"C", "N"}));
  EXPECT_EQ(Column(d.dm, "TAutoDebt", "Expired"), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Column(d.dm, "TAutoTran", "Expired"), (std::vector<std::string>{"C", "C", "N"}));
  EXPECT_EQ(d.reminders.calls, (QStringList{"remove all Visa"}));
  // A closed account drops out of the list offered with the default.
  EXPECT_EQ(FriendlyNames::AccountListWithDefault(d.dm, *d.dc).mergedNames, (QStringList{"Sample Account"}));
}

TEST(AccountClosing, RefusalsWriteNothing) {
  AccountsData d;
  d.Add(2, "Euro Card");
  // A pending foreign-currency row for code 2, carrying the name in upper case, is enough to block
  // closing.
  AddRow(d.dm, "TForTransact", {{"AcCode", 2}}, {{"ACName", "EURO CARD"}});
  AccountClosing closing(d.dm, *d.dc, d.reminders, Day(2025, 6, 30));

  AccountOutcome out = closing.Close("Euro Card");
  EXPECT_EQ(out.box, BoxKind::Warning);
  EXPECT_EQ(out.text, "You Cannot close this account as there are foreign Currency Transactions Pending");
  out = closing.Close("Nobody");
  EXPECT_EQ(out.box, BoxKind::Error);
  EXPECT_EQ(out.text, "An Error has occurred in accounts - Account not closed");
  // Neither refusal changed the account or touched the reminders.
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(data::FindAccountByCode(d.dm, 2)->status, "Active");
  EXPECT_TRUE(d.reminders.calls.isEmpty());
}

TEST(AccountDeleting, RemovesWhatReferstoTheCodeAndKeepsArchiveAndHistory) {
  AccountsData d;
  d.Add(2, "Old", data::kStatusClosed);
  // Each table gets two rows for code 2 and one for account 1.
  for (const char* object : {"TTransact", "TAutoCred", "TAutoDebt", "TForTransact", "TArchTransact"}) {
    AddRow(d.dm, object, {{"AcCode", 2}});
    AddRow(d.dm, object, {{"AcCode", 2}});
    AddRow(d.dm, object, {{"AcCode", 1}});
  }
  AddRow(d.dm, "TAutoTran", {{"AcCode", 2}, {"ToAcCode", 1}});
  AddRow(d.dm, "TAutoTran", {{"AcCode", 1}, {"ToAcCode", 2}});
  AddRow(d.dm, "TAutoTran", {{"AcCode", 1}, {"ToAcCode", 3}});
  // Balance history is keyed by account name, not code.
  AddRow(d.dm, "TBalanceHist", {}, {{"AccountName", "Old"}});

  AccountDeleting deleting(d.dm, *d.dc);
  EXPECT_EQ(deleting.ClosedAccounts(), (QStringList{"Old"}));
  std::vector<int> stages;
  // The name is found regardless of case. The callback is called once per stage, ending with
  // kStages.
  const AccountOutcome out = deleting.Delete("old", [&](int s) { stages.push_back(s); });
  ASSERT_TRUE(out.ok) << out.text.toStdString();
  EXPECT_EQ(out.text, "Old has been deleted");
  EXPECT_EQ(stages.size(), static_cast<size_t>(AccountDeleting::kStages));
  EXPECT_EQ(stages.back(), AccountDeleting::kStages);

  EXPECT_FALSE(data::FindAccountByCode(d.dm, 2));
  // Only account 1's row is left in each of these tables.
  for (const char* object : {"TTransact", "TAutoCred", "TAutoDebt", "TForTransact"})
    EXPECT_EQ(Column(d.dm, object, "AcCode").size(), 1u) << object;
  // Transfers to or from code 2 are removed; only 1→3 stays.
  EXPECT_EQ(Column(d.dm, "TAutoTran", "AcCode").size(), 1u);
  // Archived transactions and balance history are kept as they were.
  EXPECT_EQ(Column(d.dm, "TArchTransact", "AcCode").size(), 3u);
  EXPECT_EQ(Column(d.dm, "TBalanceHist", "AccountName").size(), 1u);
  // Once the account is gone, its merged name comes back as "ERROR".
  EXPECT_EQ(FriendlyNames::MergedNameOf(*d.dc, "Old"), "ERROR");
}

TEST(AccountDeleting, RefusesAnAccountThatIsMissingOrNotClosed) {
  AccountsData d;
  // A transaction on account 1 that must outlive both refusals.
  AddRow(d.dm, "TTransact", {{"AcCode", 1}});
  AccountDeleting deleting(d.dm, *d.dc);
  // An active account and an unknown name get the same refusal.
  for (const char* name : {"Sample Account", "Nobody"}) {
    const AccountOutcome out = deleting.Delete(name);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.box, BoxKind::Error);
    EXPECT_EQ(out.text, QString("No closed account named %1 - nothing deleted").arg(name));
  }
  EXPECT_TRUE(data::FindAccountByCode(d.dm, 1));
  EXPECT_EQ(Column(d.dm, "TTransact", "AcCode").size(), 1u);
}

// Starts from the stored bank, type and invest group. The credit limit is "0" because Save checks
// it as opening does.
AccountDetailsInput EditInputOf(const data::AccountRow& r) {
  AccountDetailsInput in;
  in.bank = r.bank;
  in.type = r.typeAC;
  in.investGroup = r.investGroup;
  in.limits.creditLimit = "0";
  return in;
}

// Only active accounts are visited, in name order: "Alpha", then "Sample Account". "Next" at the
// last account stays there.
TEST(AccountEditing, MovesThroughActiveAccountsAndShowsClosedOnesOnRequest) {
  AccountsData d;
  d.Add(2, "Beta", data::kStatusClosed);
  d.Add(3, "Alpha");
  AccountEditing edit(d.dm, *d.dc, d.reminders);
  ASSERT_TRUE(edit.Current());
  EXPECT_EQ(edit.Current()->name, "Alpha");
  EXPECT_TRUE(edit.AtFirst());
  edit.Next();
  EXPECT_EQ(edit.Current()->name, "Sample Account");
  EXPECT_TRUE(edit.AtLast());
  edit.Next();
  EXPECT_EQ(edit.Current()->name, "Sample Account");

  edit.SetShowClosed(true);
  // Showing closed accounts keeps the current one. Hiding them again leaves the hidden "Beta", so
  // the first active account, "Alpha", becomes current.
  EXPECT_EQ(edit.Current()->name, "Sample Account");  // stays on the account shown
  EXPECT_TRUE(edit.Locate("beta"));
  EXPECT_EQ(edit.Current()->name, "Beta");
  edit.SetShowClosed(false);
  EXPECT_EQ(edit.Current()->name, "Alpha");
  EXPECT_FALSE(edit.Locate("Beta"));
}

TEST(AccountEditing, SaveChecksThenWritesTheEditableFieldsAndReminders) {
  AccountsData d;
  data::AccountRow visa = d.Add(2, "Visa", data::kStatusActive, Money::FromUnits(-40));
  AccountEditing edit(d.dm, *d.dc, d.reminders);
  ASSERT_TRUE(edit.Locate("Visa"));

  AccountDetailsInput bad = EditInputOf(visa);
  bad.bank = "Changed";
  bad.limits.remindPayment = true;
  bad.limits.dueDay = "29";
  // A refused save writes nothing, so the stored bank stays empty, as the fixture's Add left it.
  const AccountOutcome refused = edit.Save(bad);
  EXPECT_EQ(refused.text, "Invalid payment due day entered. It must be between 1 and 28 inclusive");
  EXPECT_EQ(refused.field, AccountField::DueDay);
  EXPECT_EQ(data::FindAccountByCode(d.dm, 2)->bank, "");

  // A posting since the account was shown: its balance is kept.
  data::UpdateAccountBalance(d.dm, 2, Money::FromUnits(-55));
  // Save writes only the editable fields, so the balance posted after `visa` was read (−55, not
  // −40) survives.
  AccountDetailsInput in = EditInputOf(visa);
  in.bank = "Changed";
  in.friendlyName = " Travel ";
  in.type = "";  // stored type not among the choices: kept
  in.limits.remindPayment = true;
  in.limits.dueDay = "12";
  // With the statement reminder off, 30 is not range-checked and is stored as 1.
  in.limits.statementDay = "30";  // reminder off: stored as 1
  const AccountOutcome out = edit.Save(in);
  ASSERT_TRUE(out.ok) << out.text.toStdString();
  const auto a = data::FindAccountByCode(d.dm, 2);
  EXPECT_EQ(a->bank, "Changed");
  EXPECT_EQ(a->friendlyName, "Travel");
  EXPECT_EQ(a->balance, Money::FromUnits(-55));
  EXPECT_EQ(a->dueDay, 12);
  EXPECT_EQ(a->statementDay, 1);
  EXPECT_TRUE(a->warnPayDue);
  EXPECT_EQ(edit.Current()->name, "Visa");
  EXPECT_EQ(edit.Current()->bank, "Changed");
  // The statement reminder is removed before the payment reminder for day 12 is added, then
  // reminders are generated and refilled.
  EXPECT_EQ(d.reminders.calls,
            (QStringList{"remove 1 State Visa", "add Monthly 1 Pay Payment Due 12 Visa", "generate", "fill"}));
  // The merged name is checked after Finish, and shows the trimmed friendly name.
  edit.Finish();
  EXPECT_EQ(FriendlyNames::MergedNameOf(*d.dc, "Visa"), "Visa - Travel");
}

TEST(DefaultAccount, PreselectsAndStoresTheDefault) {
  AccountsData d;
  d.Add(2, "Visa");
  d.Add(3, "Gone", data::kStatusClosed);
  settingsDB::SetText(d.dm, "defaultac", "Visa");
  // The closed "Gone" is left out, so "Visa" is at index 1.
  AccountChoice c = DefaultAccountChoice(d.dm);
  EXPECT_EQ(c.names, (QStringList{"Sample Account", "Visa"}));
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(SetDefaultAccount(d.dm, "Sample Account").text, "Default account has been set");
  EXPECT_EQ(settingsDB::GetText(d.dm, "defaultac"), "Sample Account");
  // An empty name is refused and the stored default is left alone.
  EXPECT_FALSE(SetDefaultAccount(d.dm, "").ok);
  EXPECT_EQ(settingsDB::GetText(d.dm, "defaultac"), "Sample Account");

  // The chooser: the default when listed, else the first.
  settingsDB::SetText(d.dm, "defaultac", "Gone");
  // Hidden closed accounts leave "Gone" unlisted, so the first entry is selected. With them shown,
  // "Gone" is listed first, so the index is 0 either way.
  EXPECT_EQ(ChooserAccounts(d.dm, false).selected, 0);
  c = ChooserAccounts(d.dm, true);
  EXPECT_EQ(c.names, (QStringList{"Gone", "Sample Account", "Visa"}));
  EXPECT_EQ(c.selected, 0);
  settingsDB::SetText(d.dm, "defaultac", "Visa");
  // "Visa" is the third name once "Gone" is listed.
  EXPECT_EQ(ChooserAccounts(d.dm, true).selected, 2);
}

TEST(TransactionTypes, AddsAndDeletesOnlyUserTypes) {
  AccountsData d;
  TransactionTypes types(d.dm);
  std::vector<TranTypeEntry> listed = types.UserTypes();
  // Nine user types are listed, in order, starting with "Bank Charges" marked Out.
  ASSERT_EQ(listed.size(), 9u);
  EXPECT_EQ(listed.front().name, "Bank Charges");
  EXPECT_EQ(listed.front().inOut, "Out");

  EXPECT_EQ(types.Add("", "In").text, "Please give new Transaction Type Name");
  // Existing names are matched regardless of case, so both are refused as duplicates.
  for (const char* name : {"refund", "DIRECT DEBIT"}) {
    const AccountOutcome out = types.Add(name, "In");
    EXPECT_EQ(out.box, BoxKind::Error);
    EXPECT_EQ(out.text, "Transaction Type already exists please choose another name") << name;
  }
  const AccountOutcome added = types.Add("Gift", "In");
  EXPECT_EQ(added.text, "New transaction type Gift added successfully");
  EXPECT_EQ(types.UserTypes().back().name, "Gift");

  // In use by a transaction: deleted all the same, the transaction keeps its text.
  AddRow(d.dm, "TTransact", {{"AcCode", 1}}, {{"TranType", "Refund"}});
  EXPECT_EQ(TransactionTypes::DeleteQuestion("Refund"), "Delete Refund - Are you sure?");
  // Delete does not check whether a transaction uses the type.
  EXPECT_EQ(types.Delete("Refund").text, "Transaction type Deleted");
  EXPECT_FALSE(data::FindTranType(d.dm, "Refund"));
  EXPECT_EQ(Column(d.dm, "TTransact", "TranType"), (std::vector<std::string>{"Refund"}));

  // "Refund" is already gone. "Direct Debit" still exists, as the next check shows, yet gets the
  // same refusal because it is not among the user types.
  for (const char* name : {"Refund", "Direct Debit"}) EXPECT_EQ(types.Delete(name).text, "Trantype not found when deleting");
  EXPECT_TRUE(data::FindTranType(d.dm, "Direct Debit"));
}

}  // namespace

}  // namespace accounts_account_logic_test
