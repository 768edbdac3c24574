// The upgrade window offscreen: it runs when shown, names a setting it could
// not convert in a warning, lists what the books check finds and rebuilds
// the totals when asked, and closes itself with OK.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "common/qt/run_context.h"
#include "data/src/settings_db.h"
#include "ledger/src/check/dataset_check.h"
#include "services/ui/upgrades/upgrade_6010_form.h"
#include "tests/services/upgrades/version60_fixture.h"
#include "tests/support/test_application.h"

namespace upgrades_upgrade_6010_window_test {

using namespace lark;

TEST(Upgrade6010Window, RunsWhenShownAndClosesItself) {
  fixture::TheApp();
  fixture::Version60DataSet ds({{"PendDays", "seven"}});
  data::TDM dm;
  dm.BindDatabases(ds.Path());
  ds.prompter.AddAnswers({Answer::Yes});
  TUpgrade6010Form f(dm, 6000, *EncodeDate(2026, 12, 14), kProgramBuild, kRegistryKey);
  EXPECT_EQ(f.windowTitle(), "Upgrade to 6010");
  // A guard against a window that never closes.
  QTimer::singleShot(30000, &f, [&] { f.reject(); });
  EXPECT_EQ(f.exec(), QDialog::Accepted);
  EXPECT_TRUE(f.Outcome().ok);
  EXPECT_EQ(settingsDB::GetText(dm, "Version"), "6.11");
  ASSERT_EQ(ds.prompter.shown().size(), 2u);
  EXPECT_EQ(ds.prompter.shown()[0].kind, BoxKind::Warning);
  EXPECT_TRUE(ds.prompter.shown()[0].text.contains("PendDays"));
  // The fixture's balances and totals disagree with its transactions: they
  // are listed, and the user chose to rebuild them.
  EXPECT_EQ(ds.prompter.shown()[1].kind, BoxKind::Confirm);
  EXPECT_TRUE(ds.prompter.shown()[1].text.contains("Food")) << ds.prompter.shown()[1].text.toStdString();
  EXPECT_EQ(settingsDB::GetText(dm, "BooksCheck"), "rebuilt");
  EXPECT_TRUE(ledger::DataSetCheck(dm).Run().Sound());
}

}  // namespace upgrades_upgrade_6010_window_test
