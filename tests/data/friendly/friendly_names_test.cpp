// Friendly names: merged names, exact look-ups both ways, the account-list
// pattern, and the working tables' lifetime.
#include <gtest/gtest.h>

#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"

using namespace lark;
using namespace lark::FriendlyNames;

namespace {

struct FriendlyTest : ::testing::Test {
  fixture::DataSet ds;
  std::unique_ptr<data::Tdc> dc;
  void SetUp() override {
    ds.Bind();
    AddAccount(2, "Visa", "Holiday card", "Active");
    AddAccount(3, "Amex", "   ", "Active");
    AddAccount(4, "Loan  ", "", "Active");
    AddAccount(5, "Old", "Gone", "Closed");
    dc = std::make_unique<data::Tdc>();
    BuildFriendlyNames();
  }
  void TearDown() override {
    DropFriendlyNames();
    dc.reset();
  }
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

TEST_F(FriendlyTest, MergedNamesAndExactLookups) {
  EXPECT_EQ(MergedNameOf("Visa"), "Visa - Holiday card");
  EXPECT_EQ(MergedNameOf("Amex"), "Amex");  // blank friendly name
  EXPECT_EQ(MergedNameOf("Loan  "), "Loan");
  EXPECT_EQ(AccountNameOf("Loan"), "Loan  ");  // the name as stored
  EXPECT_EQ(AccountNameOf("Visa - Holiday card"), "Visa");
  EXPECT_EQ(AccountNameOf("visa - holiday card"), "ERROR");
  EXPECT_EQ(MergedNameOf("visa"), "ERROR");
  EXPECT_EQ(AccountCodeOfMerged("Visa - Holiday card"), 2);
  EXPECT_EQ(AccountCodeOfMerged("Nobody"), 0);
  EXPECT_EQ(MergedNameOf("Old"), "Old - Gone");  // closed accounts are still known
  EXPECT_EQ(MergedNameFor(" Visa ", " Holiday card "), "Visa - Holiday card");
}

TEST_F(FriendlyTest, AccountListShowsActiveAccountsAndTheDefault) {
  AccountList list = AccountListWithDefault();
  EXPECT_EQ(list.mergedNames, (QStringList{"Amex", "Loan", "Sample Account", "Visa - Holiday card"}));
  EXPECT_EQ(list.defaultIndex, -1);
  settingsDB::SetText("defaultac", "Visa");
  list = AccountListWithDefault();
  EXPECT_EQ(list.defaultIndex, 3);
  EXPECT_EQ(AccountOfChoice(list.mergedNames[list.defaultIndex]), "Visa");
  settingsDB::SetText("defaultac", "Old");  // closed: no selection
  EXPECT_EQ(AccountListWithDefault().defaultIndex, -1);
  EXPECT_TRUE(AccountListWithDefault(true).mergedNames.contains("Old - Gone"));
}

TEST_F(FriendlyTest, RefreshShowsAnEditedFriendlyName) {
  engine::TTblTable& t = ds.dm->Table("TAccounts");
  t.Open();
  ASSERT_TRUE(t.Locate("Name", engine::TTblValue("Visa")));
  t.Edit();
  t.FieldByName("FriendlyName").SetAsString("Travel");
  t.Post();
  t.Close();
  EXPECT_EQ(MergedNameOf("Visa"), "Visa - Holiday card");
  RefreshFriendlyNames();
  EXPECT_EQ(MergedNameOf("Visa"), "Visa - Travel");
  EXPECT_EQ(AccountNameOf("Visa - Holiday card"), "ERROR");
  EXPECT_EQ(AccountListWithDefault().mergedNames.size(), 4);
}

TEST_F(FriendlyTest, WorkingTablesLiveUntilDropped) {
  data::CreateWorkingTables();
  EXPECT_TRUE(dc->Table("TCacheReminders").Active());
  EXPECT_EQ(dc->Table("TStateChk").IndexName(), "TranDateIndex");
  engine::TTblTable& fast = dc->Table("TCacheFastCodes");
  fast.Open();
  EXPECT_EQ(fast.RecordCount(), 26);
  fast.Close();
  data::DropWorkingTables();
  EXPECT_FALSE(dc->Table("TCacheReminders").Active());
  for (const char* n : {"TStateChk", "TCacheReminders", "TCacheCostCodes", "TCacheFastCodes"})
    EXPECT_FALSE(dc->Table(n).Exists()) << n;
  EXPECT_TRUE(dc->Table("TFriendlyAccounts").Exists());
}

}  // namespace
