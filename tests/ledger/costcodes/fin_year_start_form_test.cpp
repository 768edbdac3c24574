// The "Financial Year Setup" dialog: its controls and texts, and Accept
// storing the chosen month.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/qt/scripted_prompter.h"
#include "data/src/settings_db.h"
#include "ledger/ui/costcodes/fin_year_start.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/test_application.h"

namespace costcodes_fin_year_start_form_test {

using namespace lark;

namespace {

// With a data set whose start month is empty, the label reads Not Set, the warning shows, and
// Cancel is both disabled and hidden. The list holds twelve months from January, so index 1 is
// February, and April is preselected.
TEST(FinYearStartForm, OffersTheMonthsAndStoresTheChoice) {
  fixture::TheApp();
  fixture::LedgerData data("");
  ScriptedPrompter prompter;
  ledger::TFinYearStartForm form(data.dm);
  EXPECT_EQ(form.windowTitle(), "Financial Year Setup");
  auto* month = form.findChild<QComboBox*>("CBStartMonth");
  ASSERT_TRUE(month);
  EXPECT_EQ(month->count(), 12);
  EXPECT_EQ(month->itemText(1), "February");
  EXPECT_EQ(month->currentText(), "April");
  EXPECT_EQ(form.findChild<QLabel*>("LabCurrent")->text(),
            "Financial years are currently set to start on first day of Not Set");
  EXPECT_EQ(form.findChild<QLabel*>("LabWarning")->text(), " You must set the financial year start date");
  auto* cancel = form.findChild<QPushButton*>("BCancel");
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_TRUE(cancel->isHidden());

  form.show();
  // Rejecting neither closes the dialog nor stores a month, so only Accept leaves it.
  form.reject();  // Escape or the close box
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(settingsDB::GetText(data.dm, "finmonth"), "");

  month->setCurrentText("June");
  // Accept stores June as finmonth, closes the dialog as accepted and shows one Info box.
  form.findChild<QPushButton*>("BAccept")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(settingsDB::GetText(data.dm, "finmonth"), "June");
  EXPECT_EQ(prompter.shown(),
            (std::vector<ScriptedPrompter::Shown>{{BoxKind::Info, "Financial Year Setup complete"}}));
}

}  // namespace

}  // namespace costcodes_fin_year_start_form_test
