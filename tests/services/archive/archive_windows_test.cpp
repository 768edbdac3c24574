// The archive windows offscreen: captions, control names and one path
// through each, boxes read from the scripted prompter.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/settings_db.h"
#include "services/src/archive/archive_utils.h"
#include "services/ui/archive/arch_status.h"
#include "services/ui/archive/archive_form.h"
#include "services/ui/archive/archive_settings.h"
#include "services/ui/archive/archive_view.h"
#include "services/ui/archive/archive_view_accounts.h"
#include "tests/services/archive/archive_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace archive_archive_windows_test {

using namespace lark;
using fixture::Day;

namespace {

namespace au = services::ArchiveUtils;
using Shown = ScriptedPrompter::Shown;

// Each test gets a running application, a prompter that records boxes instead of showing them, and
// a fresh data set.
struct ArchiveWindowsTest : ::testing::Test, fixture::WindowSteps {
  void SetUp() override { fixture::TheApp(); }
  ScriptedPrompter prompter;
  fixture::ArchiveData d;
  // Old rows of an active and a closed account, a new row, archived with a
  // cut-off of 1 January 2020.
  void OldBooks() {
    d.Account(10, "Savings");
    d.Account(11, "Closed", true, Day(2015, 1, 1));
    // Three rows are older than the 2020-01-01 cut-off and one (2021) is not. Account 11 nets to
    // zero and closed in 2015, so it moves.
    d.Post({{10, Day(2016, 1, 1), 5}, {11, Day(2016, 2, 1), 7}, {11, Day(2016, 3, 1), -7}, {10, Day(2021, 1, 1), 1}});
    au::SetArchiveYears(d.dm, 5);
  }
  static constexpr TDateTime kToday = 45658;  // 1 January 2025
};

// While archiving is off, the spin box shows 7 with a minimum of 3. Switching on shows the stored
// default 99 as 4. OK saves 6 and ticks ArchiveFlag because archiving was newly switched on.
TEST_F(ArchiveWindowsTest, SettingsShowTheYearsOnlyWhenOnAndOkTellsWhenArchivingWasSwitchedOn) {
  {
    TArchiveSettingsForm w(d.dm);
    EXPECT_EQ(w.windowTitle(), "Archive Settings");
    EXPECT_FALSE(w.CBArchive->isChecked());
    EXPECT_TRUE(w.PanArch->isHidden());
    EXPECT_EQ(w.SEYears->value(), 7);
    EXPECT_EQ(w.SEYears->minimum(), 3);
    w.CBArchive->click();
    EXPECT_FALSE(w.PanArch->isHidden());
    EXPECT_EQ(w.SEYears->value(), 4) << "99 years shown as 4";
    w.SEYears->setValue(6);
    Click(w, "BOk");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(w.ArchiveFlag->isChecked());
  }
  EXPECT_TRUE(au::GetArchiveFlag(d.dm));
  EXPECT_EQ(au::GetArchiveYears(d.dm), 6);
  {
    TArchiveSettingsForm w(d.dm);
    EXPECT_TRUE(w.CBArchive->isChecked());
    EXPECT_EQ(w.SEYears->value(), 6);
    Click(w, "BOk");
    // OK with archiving already on leaves ArchiveFlag unticked.
    EXPECT_FALSE(w.ArchiveFlag->isChecked()) << "already on";
  }
  {
    TArchiveSettingsForm w(d.dm);
    // Unticking hides the years panel; OK then stores the flag off and 7 years.
    w.CBArchive->click();
    EXPECT_TRUE(w.PanArch->isHidden());
    Click(w, "BOk");
  }
  EXPECT_FALSE(au::GetArchiveFlag(d.dm));
  EXPECT_EQ(au::GetArchiveYears(d.dm), 7);
}

TEST_F(ArchiveWindowsTest, StatusNamesTheNextRunFifteenDaysAfterTheLast) {
  OldBooks();
  {
    // With archiving off, the years and next-run labels are hidden; all four rows are still live.
    TArchStatusForm w(d.dm, kToday);
    EXPECT_EQ(w.windowTitle(), "Archive Status");
    EXPECT_EQ(w.LaBStatus->text(), "Archiving is turned off");
    EXPECT_TRUE(w.LaBYears->isHidden());
    EXPECT_TRUE(w.LabNextArch->isHidden());
    EXPECT_EQ(w.EdLive->text(), "4");
    EXPECT_EQ(w.EdArchived->text(), "0");
  }
  au::SetArchiveFlag(d.dm, true);
  {
    TArchStatusForm w(d.dm, kToday);
    // With no LastArch stored, the run date counts as the last run, giving kToday + 15, yet the
    // window stores nothing.
    EXPECT_EQ(w.LabNextArch->text(), "Next Archive will take place on " + DateToShortText(kToday + 15));
    EXPECT_FALSE(settingsDB::KeyExists(d.dm, "LastArch")) << "a window that only looks writes nothing";
  }
  au::SetLastArchiveDate(d.dm, Day(2024, 12, 20));
  TArchStatusForm w(d.dm, kToday);
  EXPECT_EQ(w.LaBStatus->text(), "Archiving is turned on");
  EXPECT_EQ(w.LaBYears->text(), "Archiving records over 5 years old");
  // The last run on 2024-12-20 plus 15 days gives 2025-01-04.
  EXPECT_EQ(w.LabNextArch->text(), "Next Archive will take place on " + DateToShortText(Day(2025, 1, 4)));
  EXPECT_FALSE(w.LaBYears->isHidden());
}

TEST_F(ArchiveWindowsTest, TheProgressWindowRunsTheArchiveAndClosesItself) {
  OldBooks();
  TArchiveForm w(d.dm, kToday);
  EXPECT_EQ(w.windowTitle(), "Archiving...");
  EXPECT_EQ(w.EdNewRec->text(), "Wait");
  EXPECT_EQ(w.EdAccCount->text(), "Wait");
  EXPECT_TRUE(w.CBThreadRun->isChecked());
  w.SetDelays(0, 0);
  // The window runs the archive itself and accepts once it has finished.
  EXPECT_EQ(w.exec(), QDialog::Accepted);
  EXPECT_TRUE(w.Outcome().Finished());
  // Of 4 rows seen, 3 moved and 1 stays live; one account (11) moved.
  EXPECT_EQ(w.EdRectot->text(), "4");
  EXPECT_EQ(w.EDRecDone->text(), "4");
  EXPECT_EQ(w.EdRecArch->text(), "3");
  EXPECT_EQ(w.EdNewRec->text(), "1");
  EXPECT_EQ(w.EdAccCount->text(), "1");
  EXPECT_EQ(w.PBArchive->maximum(), 4);
  EXPECT_EQ(w.PBArchive->value(), 4);
  EXPECT_FALSE(w.CBThreadRun->isChecked());
  // A finished run shows no boxes.
  EXPECT_EQ(prompter.shown(), std::vector<Shown>{});
  EXPECT_EQ(fixture::CountKeys(d.dm).archived.size(), 3u);
}

TEST_F(ArchiveWindowsTest, CancelStopsTheRunAndSaysSo) {
  OldBooks();
  TArchiveForm w(d.dm, kToday);
  w.SetDelays(200, 0);
  // Clicks Cancel once the window is modal, while the run is under way.
  WhenModal<TArchiveForm>([](TArchiveForm& f) { Click(f, "BCancel"); });
  EXPECT_EQ(w.exec(), QDialog::Accepted);
  EXPECT_TRUE(w.Outcome().cancelled);
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, services::kCancelledText}}));
  // All four rows are still live, so nothing was committed before the cancel.
  EXPECT_EQ(fixture::CountKeys(d.dm).live.size(), 4u);
  EXPECT_FALSE(settingsDB::KeyExists(d.dm, "LastArch"));
}

TEST_F(ArchiveWindowsTest, TheTransactionViewFiltersOnlyWhenAskedAndCopiesWhatItShows) {
  OldBooks();
  d.Account(12, "Current");
  d.Post({{12, Day(2017, 1, 1), 3}});
  au::SetArchiveFlag(d.dm, true);
  // Account 12's 2017 row joins the three old rows, so the archive holds four.
  ASSERT_TRUE(services::ArchiveRun(d.dm, kToday).Run().Finished());
  TArchiveViewForm w(d.dm, kToday);
  EXPECT_EQ(w.windowTitle(), "Archive View - Transactions");
  EXPECT_EQ(w.LabYears->text(), "Archive holds records over 5 years old");
  // DTto opens at the cut-off and DTFrom one year before it.
  EXPECT_EQ(FromQDate(w.DTto->date()), Day(2020, 1, 1));
  EXPECT_EQ(FromQDate(w.DTFrom->date()), Day(2019, 1, 1));
  ExpectField(w, "EdAccName", 40, false);
  EXPECT_EQ(w.Grid->model()->rowCount(), 4);
  EXPECT_TRUE(w.EdAccName->isHidden());
  w.CBAccName->click();
  EXPECT_FALSE(w.EdAccName->isHidden());
  Enter(w, "EdAccName", "SAV");
  // Typing alone changes nothing until the filter is applied.
  EXPECT_EQ(w.Grid->model()->rowCount(), 4) << "not applied yet";
  Click(w, "BApplyFilter");
  // "SAV" matches the start of Savings only.
  ASSERT_EQ(w.Grid->model()->rowCount(), 1);
  EXPECT_EQ(w.Grid->model()->index(0, 0).data().toString(), "Savings");
  Click(w, "BExport");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "Data Copied to Clipboard"}}));
  // A header line plus one row gives a single newline, since the last line has no newline after
  // it.
  EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 1);
  Click(w, "BClearFilter");
  EXPECT_EQ(w.Grid->model()->rowCount(), 4);
}

TEST_F(ArchiveWindowsTest, TheAccountViewStepsThroughTheArchivedAccounts) {
  d.Account(20, "First", true, Day(2001, 1, 1));
  d.Account(21, "Second", true, Day(2001, 1, 1));
  au::SetArchiveYears(d.dm, 5);
  ASSERT_TRUE(services::ArchiveRun(d.dm, kToday).Run().Finished());
  TArchiveViewAccountsForm w(d.dm);
  EXPECT_EQ(w.windowTitle(), "Archive View - Accounts");
  EXPECT_EQ(Find(w, "EdName")->text(), "First");
  // Previous is off on the first account and Next on the last.
  EXPECT_FALSE(w.BPrevious->isEnabled());
  Click(w, "BNext");
  EXPECT_EQ(Find(w, "EdName")->text(), "Second");
  EXPECT_EQ(Find(w, "EdStreet")->text(), "1 High Street");
  EXPECT_FALSE(w.BNext->isEnabled());
  Click(w, "BPrevious");
  EXPECT_EQ(Find(w, "EdName")->text(), "First");
}

}  // namespace

}  // namespace archive_archive_windows_test
