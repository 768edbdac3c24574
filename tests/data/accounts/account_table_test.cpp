// The typed accounts table: every field survives a write and a read, look-ups
// by name ignore case, codes follow the largest, and the balance update
// touches nothing else.
#include <gtest/gtest.h>

#include "data/src/account_table.h"
#include "tests/data/data_fixture.h"

namespace accounts_account_table_test {

using namespace lark;
using namespace lark::data;

namespace {

// Each test gets a fresh data set holding one account, with a data module bound to it.
struct AccountTableTest : ::testing::Test {
  fixture::DataSet ds;  // holds "Sample Account" with code 1
  TDM* dm = nullptr;
  void SetUp() override { dm = &ds.Bind(); }

  // Builds a row with every field set away from its default, so any field that is not written or
  // read back shows up as a mismatch.
  static AccountRow Full(int32_t code, const QString& name) {
    AccountRow r;
    r.code = code;
    r.name = name;
    r.friendlyName = "Friend";
    r.status = kStatusActive;
    r.typeAC = "Visa";
    r.bank = "Bank";
    r.sortCode = "12-34-56";
    r.iban = "GB00";
    r.bic = "BICX";
    r.numOrRoll = "0001";
    r.street1 = "1 Street";
    r.street2 = "Lane";
    r.town = "Town";
    r.county = "County";
    r.postCode = "AB1 2CD";
    r.tel = "0123";
    // 300 characters long, to check that long text comes back whole.
    r.comment = QString("A long comment ").repeated(20);
    r.defaultAc = true;
    r.changes = "x";
    r.homeCurrency = false;
    r.currencyType = "Euro";
    r.cardNum = "4111";
    r.balance = Money::FromRaw(-123456);
    r.creditLimit = Money::FromUnits(500);
    r.statementDay = 28;
    r.dueDay = 3;
    r.warnOverdrawn = true;
    r.warnCreditLimit = true;
    r.warnNearCreditLimit = true;
    r.nearAmount = Money::FromRaw(505000);
    r.warnStatementDue = true;
    r.warnPayDue = true;
    r.webSite = "https://bank.example";
    r.investGroup = "Savings - Long Term";
    r.archiveDate = *EncodeDate(2024, 5, 6);
    r.fastPay = true;
    return r;
  }
};

// Compares field by field so that a failure names the field.
void ExpectSame(const AccountRow& a, const AccountRow& b) {
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.friendlyName, b.friendlyName);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.typeAC, b.typeAC);
  EXPECT_EQ(a.bank, b.bank);
  EXPECT_EQ(a.sortCode, b.sortCode);
  EXPECT_EQ(a.iban, b.iban);
  EXPECT_EQ(a.bic, b.bic);
  EXPECT_EQ(a.numOrRoll, b.numOrRoll);
  EXPECT_EQ(a.street1, b.street1);
  EXPECT_EQ(a.street2, b.street2);
  EXPECT_EQ(a.town, b.town);
  EXPECT_EQ(a.county, b.county);
  EXPECT_EQ(a.postCode, b.postCode);
  EXPECT_EQ(a.tel, b.tel);
  EXPECT_EQ(a.comment, b.comment);
  EXPECT_EQ(a.defaultAc, b.defaultAc);
  EXPECT_EQ(a.changes, b.changes);
  EXPECT_EQ(a.homeCurrency, b.homeCurrency);
  EXPECT_EQ(a.currencyType, b.currencyType);
  EXPECT_EQ(a.cardNum, b.cardNum);
  EXPECT_EQ(a.balance, b.balance);
  EXPECT_EQ(a.creditLimit, b.creditLimit);
  EXPECT_EQ(a.statementDay, b.statementDay);
  EXPECT_EQ(a.dueDay, b.dueDay);
  EXPECT_EQ(a.warnOverdrawn, b.warnOverdrawn);
  EXPECT_EQ(a.warnCreditLimit, b.warnCreditLimit);
  EXPECT_EQ(a.warnNearCreditLimit, b.warnNearCreditLimit);
  EXPECT_EQ(a.nearAmount, b.nearAmount);
  EXPECT_EQ(a.warnStatementDue, b.warnStatementDue);
  EXPECT_EQ(a.warnPayDue, b.warnPayDue);
  EXPECT_EQ(a.webSite, b.webSite);
  EXPECT_EQ(a.investGroup, b.investGroup);
  EXPECT_EQ(a.archiveDate, b.archiveDate);
  EXPECT_EQ(a.fastPay, b.fastPay);
}

TEST_F(AccountTableTest, EveryFieldSurvivesAppendAndUpdate) {
  AccountRow row = Full(7, "Holiday Visa");
  AppendAccount(*dm, row);
  // Lookup by code gives an optional, which is empty when no row has that code.
  auto read = FindAccountByCode(*dm, 7);
  ASSERT_TRUE(read);
  ExpectSame(*read, row);

  // Every field changed, so a field left unwritten by the update shows.
  AccountRow changed;
  changed.code = 7;
  changed.name = "Renamed";
  changed.status = kStatusClosed;
  // changed leaves all but three fields at their defaults, so the update must overwrite every
  // field, not only the ones that were set.
  ASSERT_TRUE(UpdateAccount(*dm, changed));
  ExpectSame(*FindAccountByCode(*dm, 7), changed);
  // Updating a code that has no row reports false.
  EXPECT_FALSE(UpdateAccount(*dm, Full(99, "Nobody")));
}

TEST_F(AccountTableTest, FindsByNameWithoutRegardToCase) {
  AppendAccount(*dm, Full(2, "Savings"));
  for (const char* name : {"Savings", "savings", "SAVINGS"}) {
    auto row = FindAccountByName(*dm, name);
    ASSERT_TRUE(row) << name;
    EXPECT_EQ(row->code, 2);
    EXPECT_EQ(row->name, "Savings");
  }
  EXPECT_FALSE(FindAccountByName(*dm, "Saving"));
  EXPECT_FALSE(FindAccountByCode(*dm, 3));
}

TEST_F(AccountTableTest, ActiveAccountsInNameOrder) {
  AccountRow closed = Full(2, "Beta");
  closed.status = kStatusClosed;
  AppendAccount(*dm, closed);
  AppendAccount(*dm, Full(3, "Alpha"));
  std::vector<QString> names;
  for (const AccountRow& r : ActiveAccounts(*dm)) names.push_back(r.name);
  // Beta is closed and left out. Alpha sorts before the fixture's Sample Account.
  EXPECT_EQ(names, (std::vector<QString>{"Alpha", "Sample Account"}));
  // AllAccounts counts closed rows too: the fixture's row, Beta and Alpha.
  EXPECT_EQ(AllAccounts(*dm).size(), 3u);
}

TEST_F(AccountTableTest, NextCodeFollowsTheLargestAndReusesAfterDeletingIt) {
  // The fixture's account has code 1, so the next code is 2.
  EXPECT_EQ(NextAccountCode(*dm), 2);
  AppendAccount(*dm, Full(5, "Five"));
  AppendAccount(*dm, Full(3, "Three"));
  EXPECT_EQ(NextAccountCode(*dm), 6);
  EXPECT_EQ(DeleteAccount(*dm, 5), 1);
  // Codes follow the largest one remaining: once 5 is deleted, 3 is the largest and the next code
  // is 4.
  EXPECT_EQ(NextAccountCode(*dm), 4);
  // Deleting a code that is already gone removes nothing and returns 0.
  EXPECT_EQ(DeleteAccount(*dm, 5), 0);
  DeleteAccount(*dm, 1);
  DeleteAccount(*dm, 3);
  // With no accounts left, the next code is 1.
  EXPECT_EQ(NextAccountCode(*dm), 1);
}

TEST_F(AccountTableTest, DeleteRemovesEveryRowWithTheCode) {
  AppendAccount(*dm, Full(4, "One"));
  // Append does not refuse a duplicate code.
  AppendAccount(*dm, Full(4, "Two"));
  // Both rows with code 4 are removed and the count is returned; only the fixture's row remains.
  EXPECT_EQ(DeleteAccount(*dm, 4), 2);
  EXPECT_EQ(AllAccounts(*dm).size(), 1u);
}

TEST_F(AccountTableTest, BalanceUpdateChangesOnlyTheBalance) {
  AccountRow row = Full(2, "Card");
  AppendAccount(*dm, row);
  ASSERT_TRUE(UpdateAccountBalance(*dm, 2, Money::FromRaw(987654321)));
  row.balance = Money::FromRaw(987654321);
  // Every other field must still match the appended row.
  ExpectSame(*FindAccountByCode(*dm, 2), row);
  // An unknown code reports false.
  EXPECT_FALSE(UpdateAccountBalance(*dm, 42, Money()));
}

}  // namespace

}  // namespace accounts_account_table_test
