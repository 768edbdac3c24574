// The balance watch settings window offscreen: its lists, the enabling
// rules and a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "tests/support/test_application.h"
#include "data/src/settings_db.h"
#include "ledger/src/watch/balance_watch_utils.h"
#include "ledger/ui/watch/balance_watch_settings.h"
#include "tests/ledger/accounts/accounts_fixture.h"

namespace watch_balance_watch_window_test {

using namespace lark;
using namespace lark::ledger;

namespace {

using fixture::TheApp;

// Every entry in the watch lives in the settings table, so the form is built from a `watch` that
// LoadBalanceWatch has just filled from `d.dm`.
TEST(BalanceWatchWindow, ListsEnablingAndSave) {
  // The form's widgets need a QApplication, which TheApp provides, so it is called before any
  // widget is built.
  TheApp();
  fixture::AccountsData d;
  // Visa's balance of -3 units is what the saved first entry must carry, beside its name.
  d.Add(2, "Visa", data::kStatusActive, Money::FromUnits(-3));
  TBalanceWatchs watch;
  LoadBalanceWatch(d.dm, watch);
  TBalanceWatchForm w(d.dm, *d.dc, watch);
  EXPECT_EQ(w.windowTitle(), "Balance Watch Settings");
  auto* enable = w.findChild<QCheckBox*>("CBEnableBalanceWatch");
  auto* number = w.findChild<QComboBox*>("CBWatchNum");
  auto* acc1 = w.findChild<QComboBox*>("CBAcc1");
  auto* acc3 = w.findChild<QComboBox*>("CBAcc3");
  // The checks below dereference these widgets, so a missing name stops the test here rather than
  // crashing it.
  ASSERT_TRUE(enable && number && acc1 && acc3);
  // With the watch off, the count shows 2 and both the count and the account lists are disabled.
  EXPECT_FALSE(enable->isChecked());
  EXPECT_EQ(number->currentText(), "2");
  EXPECT_EQ(acc1->currentText(), "[-none-]");
  EXPECT_FALSE(acc1->isEnabled());
  EXPECT_FALSE(number->isEnabled());

  // Ticking the box enables only the lists up to the chosen count: with 2, list 3 stays off until
  // the count becomes 4.
  enable->setChecked(true);
  EXPECT_TRUE(acc1->isEnabled());
  EXPECT_FALSE(acc3->isEnabled());
  number->setCurrentText("4");
  EXPECT_TRUE(acc3->isEnabled());
  acc1->setCurrentText("Visa");
  acc3->setCurrentText("Sample Account");
  // Save accepts the dialog and writes the flag, the count and each list's choice to the settings,
  // list 3 under "BalWatch3", and also fills `watch` with each account's name and balance.
  w.findChild<QPushButton*>("BSave")->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(BalanceWatchEnabled(d.dm));
  EXPECT_EQ(BalanceWatchCount(d.dm), 4);
  EXPECT_EQ(watch.entries[0].name, "Visa");
  EXPECT_EQ(watch.entries[0].balance, Money::FromUnits(-3));
  EXPECT_EQ(settingsDB::GetText(d.dm, "BalWatch3"), "Sample Account");
}

}  // namespace

}  // namespace watch_balance_watch_window_test
