// Friendly names: merged names, exact look-ups both ways, the account-list
// pattern, and the working tables' lifetime.
#include <gtest/gtest.h>

#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"

namespace friendly_friendly_names_test {

using namespace lark;
using namespace lark::FriendlyNames;

namespace {

// Each test adds four accounts straight to TAccounts before the friendly-name tables are built:
// one with a real friendly name, one whose friendly name is only spaces, one with an empty
// friendly name and trailing spaces in its name, and one closed account.
struct FriendlyTest : ::testing::Test {
  fixture::DataSet ds;
  std::unique_ptr<data::Tdc> dc;
  void SetUp() override {
    ds.Bind();
    AddAccount(2, "Visa", "Holiday card", "Active");
    AddAccount(3, "Amex", "   ", "Active");
    AddAccount(4, "Loan  ", "", "Active");
    AddAccount(5, "Old", "Gone", "Closed");
    // BuildFriendlyNames reads the accounts already posted, so it must run after the AddAccount
    // calls.
    dc = std::make_unique<data::Tdc>();
    BuildFriendlyNames(*ds.dm, *dc);
  }
  void TearDown() override {
    // The friendly-name tables are dropped while the Tdc that holds them still exists, and only
    // then is it released.
    DropFriendlyNames(*dc);
    dc.reset();
  }
  // Opens, appends and posts one row, then closes the table again, so each call starts from a
  // closed TAccounts.
  void AddAccount(int code, const char* name, const char* friendly, const char* status) {
    engine::TTblTable& t = ds.dm->Table("TAccounts");
    t.Open();
    t.Append();
    t.FieldByName("Code").SetAsInteger(code);
    t.FieldByName("Name").SetAsString(name);
    t.FieldByName("FriendlyName").SetAsString(friendly);
    t.FieldByName("Status").SetAsString(status);
    t.Post();
    t.Close();
  }
};

// The name and the friendly name are trimmed and joined with " - ", and a blank friendly name
// leaves just the name. Look-ups are exact, letter case included: a miss gives "ERROR" from the
// name functions and 0 from the code function.
TEST_F(FriendlyTest, MergedNamesAndExactLookups) {
  EXPECT_EQ(MergedNameOf(*dc, "Visa"), "Visa - Holiday card");
  EXPECT_EQ(MergedNameOf(*dc, "Amex"), "Amex");  // blank friendly name
  EXPECT_EQ(MergedNameOf(*dc, "Loan  "), "Loan");
  EXPECT_EQ(AccountNameOf(*dc, "Loan"), "Loan  ");  // the name as stored
  EXPECT_EQ(AccountNameOf(*dc, "Visa - Holiday card"), "Visa");
  EXPECT_EQ(AccountNameOf(*dc, "visa - holiday card"), "ERROR");
  EXPECT_EQ(MergedNameOf(*dc, "visa"), "ERROR");
  EXPECT_EQ(AccountCodeOfMerged(*dc, "Visa - Holiday card"), 2);
  EXPECT_EQ(AccountCodeOfMerged(*dc, "Nobody"), 0);
  EXPECT_EQ(MergedNameOf(*dc, "Old"), "Old - Gone");  // closed accounts are still known
  EXPECT_EQ(MergedNameFor(" Visa ", " Holiday card "), "Visa - Holiday card");
}

// Only active accounts are listed, in sorted order, along with "Sample Account", which SetUp does
// not add. defaultIndex is the position of the "defaultac" account's merged name, 3 for Visa here,
// and -1 when the setting is unset or names a closed account. Passing true also lists closed
// accounts.
TEST_F(FriendlyTest, AccountListShowsActiveAccountsAndTheDefault) {
  AccountList list = AccountListWithDefault(*ds.dm, *dc);
  EXPECT_EQ(list.mergedNames, (QStringList{"Amex", "Loan", "Sample Account", "Visa - Holiday card"}));
  EXPECT_EQ(list.defaultIndex, -1);
  settingsDB::SetText(*ds.dm, "defaultac", "Visa");
  list = AccountListWithDefault(*ds.dm, *dc);
  EXPECT_EQ(list.defaultIndex, 3);
  EXPECT_EQ(AccountOfChoice(*dc, list.mergedNames[list.defaultIndex]), "Visa");
  settingsDB::SetText(*ds.dm, "defaultac", "Old");  // closed: no selection
  EXPECT_EQ(AccountListWithDefault(*ds.dm, *dc).defaultIndex, -1);
  EXPECT_TRUE(AccountListWithDefault(*ds.dm, *dc, true).mergedNames.contains("Old - Gone"));
}

// The edit goes straight to TAccounts, so the cached merged name stays the old one until
// RefreshFriendlyNames rebuilds it. After that the old merged name no longer resolves, and the
// list still has four entries rather than a duplicate.
TEST_F(FriendlyTest, RefreshShowsAnEditedFriendlyName) {
  engine::TTblTable& t = ds.dm->Table("TAccounts");
  t.Open();
  ASSERT_TRUE(t.Locate("Name", engine::TTblValue("Visa")));
  t.Edit();
  t.FieldByName("FriendlyName").SetAsString("Travel");
  t.Post();
  t.Close();
  EXPECT_EQ(MergedNameOf(*dc, "Visa"), "Visa - Holiday card");
  RefreshFriendlyNames(*ds.dm, *dc);
  EXPECT_EQ(MergedNameOf(*dc, "Visa"), "Visa - Travel");
  EXPECT_EQ(AccountNameOf(*dc, "Visa - Holiday card"), "ERROR");
  EXPECT_EQ(AccountListWithDefault(*ds.dm, *dc).mergedNames.size(), 4);
}

// CreateWorkingTables builds the cache tables on the Tdc, with 26 rows in TCacheFastCodes.
// DropWorkingTables removes those four tables but leaves TFriendlyAccounts, which TearDown drops
// separately.
TEST_F(FriendlyTest, WorkingTablesLiveUntilDropped) {
  data::CreateWorkingTables(*ds.dm, *dc);
  EXPECT_TRUE(dc->Table("TCacheReminders").Active());
  EXPECT_EQ(dc->Table("TStateChk").IndexName(), "TranDateIndex");
  engine::TTblTable& fast = dc->Table("TCacheFastCodes");
  fast.Open();
  EXPECT_EQ(fast.RecordCount(), 26);
  fast.Close();
  data::DropWorkingTables(*dc);
  EXPECT_FALSE(dc->Table("TCacheReminders").Active());
  for (const char* n : {"TStateChk", "TCacheReminders", "TCacheCostCodes", "TCacheFastCodes"})
    EXPECT_FALSE(dc->Table(n).Exists()) << n;
  EXPECT_TRUE(dc->Table("TFriendlyAccounts").Exists());
}

}  // namespace

}  // namespace friendly_friendly_names_test
