// The balance watch: saving two or four watches, the settings window's lists
// and choices, and the watched balances after postings and account changes.
#include <gtest/gtest.h>

#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/settings_db.h"
#include "ledger/src/accounts/account_closing.h"
#include "ledger/src/accounts/account_deleting.h"
#include "ledger/src/watch/balance_watch_settings.h"
#include "ledger/src/watch/balance_watch_utils.h"
#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/accounts/accounts_fixture.h"
#include "tests/ledger/ledger_fixture.h"

namespace watch_balance_watch_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Units;

namespace {

// Gives each test the fixture's data set with its one account and a TBalanceWatchs, whose four
// entries are filled by the save, load and refresh calls under test.
struct WatchTest : ::testing::Test {
  fixture::AccountsData d;  // "Sample Account", code 1
  TBalanceWatchs watch;

  // Appends the account and then refreshes friendly names through d.dc, so display lists built
  // later include the new account.
  void AddAccount(int code, const QString& name, const QString& friendly, Money balance) {
    data::AccountRow a = fixture::ActiveAccount(name, code, balance);
    a.friendlyName = friendly;
    data::AppendAccount(d.dm, a);
    FriendlyNames::RefreshFriendlyNames(d.dm, *d.dc);
  }
  // Collects the four slot names so one EXPECT_EQ checks all slots together.
  std::array<QString, 4> Names() const {
    return {watch.entries[0].name, watch.entries[1].name, watch.entries[2].name, watch.entries[3].name};
  }
};

TEST_F(WatchTest, SavingTwoClearsThreeAndFour) {
  SaveBalanceWatch4(d.dm, watch, "A", "B", "C", "D", true);
  EXPECT_EQ(settingsDB::GetText(d.dm, "BalWatch4"), "D");
  EXPECT_EQ(BalanceWatchCount(d.dm), 4);
  // Saving two after four sets slots 3 and 4 to "[-none-]" both in the struct and in settings, and
  // the last argument turns watching off.
  SaveBalanceWatch2(d.dm, watch, "A", "Sample Account", false);
  EXPECT_EQ(Names(), (std::array<QString, 4>{"A", "Sample Account", "[-none-]", "[-none-]"}));
  EXPECT_EQ(settingsDB::GetText(d.dm, "BalWatch3"), "[-none-]");
  EXPECT_EQ(settingsDB::GetText(d.dm, "BalWatch4"), "[-none-]");
  EXPECT_FALSE(BalanceWatchEnabled(d.dm));
  EXPECT_EQ(BalanceWatchCount(d.dm), 2);
  TBalanceWatchs loaded;
  // On load "A" names no account, so slot 1 reads "Account not Found", while an empty slot 3 stays
  // "[-none-]".
  LoadBalanceWatch(d.dm, loaded);
  EXPECT_EQ(loaded.entries[0].name, "Account not Found");
  EXPECT_EQ(loaded.entries[1].name, "Sample Account");
  EXPECT_EQ(loaded.entries[2].name, "[-none-]");
}

// A watched account in another currency carries its currency, so its
// balance is never read as home-currency money.
TEST_F(WatchTest, AForeignAccountsBalanceCarriesItsCurrency) {
  data::AccountRow dollars = fixture::ActiveAccount("Dollars", 2, Units(700));
  dollars.homeCurrency = false;
  // The trailing space is stored, but the loaded currency is "US Dollar" without it, and the
  // home-currency account's currency is empty.
  dollars.currencyType = "US Dollar ";
  data::AppendAccount(d.dm, dollars);
  SaveBalanceWatch2(d.dm, watch, "Dollars", "Sample Account", true);
  TBalanceWatchs loaded;
  LoadBalanceWatch(d.dm, loaded);
  EXPECT_EQ(loaded.entries[0].balance, Units(700));
  EXPECT_EQ(loaded.entries[0].currency, "US Dollar");
  EXPECT_EQ(loaded.entries[1].currency, "");
}

TEST_F(WatchTest, ListsOfDisplayNamesAndTheChoicesSaved) {
  AddAccount(2, "Visa", "Holiday card", Units(-12.5));
  AddAccount(3, "Bond", "", Units(100));
  AddAccount(4, "Old", "", Money());
  data::AccountRow old = *data::FindAccountByName(d.dm, "Old");
  old.status = data::kStatusClosed;
  data::UpdateAccount(d.dm, old);
  FriendlyNames::RefreshFriendlyNames(d.dm, *d.dc);

  SaveBalanceWatch4(d.dm, watch, "Visa", "[-none-]", "Old", "Gone", true);
  const WatchChoices c = WatchChoicesFor(d.dm, *d.dc, watch);
  // The list starts with "[-none-]" and leaves out the closed "Old". A friendly name is shown
  // after the account name. The selected values index this list: Visa is at 3, "[-none-]" at 0,
  // and both "Old" and "Gone" are -1.
  EXPECT_EQ(c.names, (QStringList{"[-none-]", "Bond", "Sample Account", "Visa - Holiday card"}));
  EXPECT_EQ(c.selected, (std::array<int, 4>{3, 0, -1, -1}));
  EXPECT_TRUE(c.enabled);
  EXPECT_TRUE(c.four);

  struct Enabling {
    bool on, four;
    bool lists12, lists34, number;
  };
  // With watching off, nothing is enabled. Lists 3 and 4 are enabled only when watching is on with
  // four slots.
  for (const Enabling& e : {Enabling{true, true, true, true, true}, Enabling{true, false, true, false, true},
                            Enabling{false, true, false, false, false}}) {
    const WatchEnabling w = WatchEnablingFor(e.on, e.four);
    EXPECT_EQ(w.lists12, e.lists12);
    EXPECT_EQ(w.lists34, e.lists34);
    EXPECT_EQ(w.number, e.number);
  }

  // A list left without a choice, or a name that is no account, is an empty slot.
  SaveWatchChoices(d.dm, *d.dc, watch, {"Visa - Holiday card", "Bond", "", "Nobody"}, true, true);
  // The display name "Visa - Holiday card" is saved as the account name "Visa", and the balance is
  // read back from the account as -12.5.
  EXPECT_EQ(Names(), (std::array<QString, 4>{"Visa", "Bond", "[-none-]", "[-none-]"}));
  EXPECT_EQ(settingsDB::GetText(d.dm, "BalWatch1"), "Visa");
  EXPECT_EQ(watch.entries[0].balance, Units(-12.5));
  EXPECT_EQ(watch.entries[1].balance, Units(100));
}

TEST_F(WatchTest, BalancesAfterADepositATransferAndAClosedAccount) {
  AddAccount(2, "Current", "", Units(50));
  AddAccount(3, "Savings", "", Units(10));
  SaveWatchChoices(d.dm, *d.dc, watch, {"Current", "Savings", "Sample Account", "[-none-]"}, true, true);
  // The engine is given the watch, so postings update the watched balances; the clock returns
  // midday of the posting day.
  PostingEngine engine(d.dm, &watch, [] { return fixture::Day(2025, 3, 15) + 0.5; });

  PostingRequest dep;
  // The lower-case name still finds "Current". The deposit raises its watched balance from 50 to
  // 75 without any refresh call.
  dep.ac_name = "current";
  dep.amount = Units(25);
  dep.tran_date = fixture::Day(2025, 3, 15);
  dep.details = "Pay";
  engine.PostDeposit(dep);
  EXPECT_EQ(watch.entries[0].balance, Units(75));

  // Moving 75 from Current to Savings takes it from 75 to 0 and Savings from 10 to 85.
  engine.PostTransfer({"Current", "Savings", Units(75), Units(75), "Sweep", fixture::Day(2025, 3, 15)});
  EXPECT_EQ(watch.entries[0].balance, Money());
  EXPECT_EQ(watch.entries[1].balance, Units(85));

  // A closed account is still watched with its balance; once deleted, slot
  // 1 or 2 says so and slot 3 or 4 becomes empty.
  AccountClosing closing(d.dm, *d.dc, d.reminders, fixture::Day(2025, 3, 15));
  ASSERT_TRUE(closing.Close("Current").ok);
  ASSERT_TRUE(closing.Close("Sample Account").ok);
  // After closing, the refresh keeps every name and balance as they were.
  RefreshWatchedBalances(d.dm, watch);
  EXPECT_EQ(Names(), (std::array<QString, 4>{"Current", "Savings", "Sample Account", "[-none-]"}));
  EXPECT_EQ(watch.entries[1].balance, Units(85));
  AccountDeleting deleting(d.dm, *d.dc);
  deleting.Delete("Current");
  deleting.Delete("Sample Account");
  RefreshWatchedBalances(d.dm, watch);
  // After deletion, slot 1 reads "Account not Found" with a zero balance, while slot 3 becomes
  // "[-none-]".
  EXPECT_EQ(Names(), (std::array<QString, 4>{"Account not Found", "Savings", "[-none-]", "[-none-]"}));
  EXPECT_EQ(watch.entries[0].balance, Money());
}

}  // namespace

}  // namespace watch_balance_watch_test
