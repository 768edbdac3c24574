// The import window offscreen: its three stages, controls by name, the
// boxes read from the scripted prompter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/run_context.h"
#include "services/ui/import/import_file_form.h"
#include "services/ui/import/import_file_form_cost_code.h"
#include "tests/services/import/import_fixture.h"
#include "tests/services/import/ofx_fixtures.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace import_import_window_test {

using namespace lark;
using Shown = ScriptedPrompter::Shown;

namespace {

// The application object has to exist before any widget is built, so SetUp gets it first. The data
// set and the window helpers come from the other bases.
struct ImportWindowTest : ::testing::Test, fixture::ImportData, fixture::WindowSteps {
  void SetUp() override { fixture::TheApp(); }

  // Selects the account whose text starts with "Current". It then swaps the file dialog for a
  // function that returns path, clicks the file button, and checks that the name box shows the
  // path.
  void ChooseAccountAndFile(TImportGetFileForm& w, const QString& path) {
    auto* acc = Find<QComboBox>(w, "accname");
    acc->setCurrentIndex(acc->findText("Current", Qt::MatchStartsWith));
    w.chooseFile = [path](const QString&) { return path; };
    Click(w, "BSelectFile");
    EXPECT_EQ(Find<QLineEdit>(w, "EdFileName")->text(), path);
  }
  // This uses isHidden, not isVisible. The window is never shown, and isVisible is false for every
  // child of an unshown window.
  static bool Shows(TImportGetFileForm& w, const char* panel) { return !Find<QWidget>(w, panel)->isHidden(); }
};

TEST_F(ImportWindowTest, CsvThroughTheThreeStages) {
  TImportGetFileForm w(dm, *dc, nullptr, kRegistryKey);
  EXPECT_EQ(w.windowTitle(), "Import from file");
  EXPECT_TRUE(Shows(w, "Panelstage1"));
  // Loading stays disabled until an account and a file have been chosen.
  EXPECT_FALSE(Enabled(w, "BLoadfromfile"));
  // The lines end in CRLF. The third row is 31 April, which gives the one error row of the grid.
  const QString path = Write("bank.csv",
                             "Date,Description,Amount\r\n01/05/2020,TESCO STORES,-12.50\r\n02/05/2020,SALARY,1000.00\r\n"
                             "31/04/2020,NO SUCH DAY,-5.00\r\n");
  ChooseAccountAndFile(w, path);
  Click(w, "BLoadfromfile");
  // A load stores the file's folder, with a trailing slash, under LastImportDir.
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", kRegistryKey, "LastImportDir"), files.path() + "/");
  ASSERT_TRUE(Shows(w, "PanelCSVPrep"));
  EXPECT_EQ(Find<QLineEdit>(w, "EdFirstLineDemo")->text(), "Date,Description,Amount");
  EXPECT_EQ(Find<QLineEdit>(w, "EdSecondLineDemo")->text(), "01/05/2020,TESCO STORES,-12.50");
  EXPECT_TRUE(Find<QCheckBox>(w, "CBHeaderLine")->isChecked());
  EXPECT_EQ(Find<QComboBox>(w, "CBDateFormat")->currentText(), "dd/mm/yyyy");
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetailsExample")->text(), "TESCO STORES");
  EXPECT_EQ(Find<QLineEdit>(w, "EdCreditExample")->text(), "-12.50");
  // With a single amount column detected, the separate debit column box stays hidden.
  EXPECT_TRUE(Find<QWidget>(w, "CBcsvDebit")->isHidden());
  // Back and forth keeps the file.
  Click(w, "BCSVPrepBack");
  EXPECT_TRUE(Shows(w, "Panelstage1"));
  // After going back, loading again returns to the CSV stage without choosing the file again.
  Click(w, "BLoadfromfile");
  Click(w, "BcsvPrepImport");
  ASSERT_TRUE(Shows(w, "PanelGrid"));
  // Error rows in the grid bring up exactly one warning box when the grid opens.
  EXPECT_EQ(prompter.shown(),
            (std::vector<Shown>{{BoxKind::Warning, "Errors found in import data - Lines in Red will not be imported"}}));
  auto* view = Find<QTableView>(w, "DBGrid1");
  ASSERT_EQ(view->model()->rowCount(), 3);
  // Column 4 holds the converted amount and column 6 the verdict. Error rows are drawn red and
  // rows to import dark green.
  EXPECT_EQ(view->model()->headerData(4, Qt::Horizontal).toString(), "Converted Amount");
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "01/05/2020");
  EXPECT_EQ(view->model()->index(2, 6).data().toString(), "Error");
  EXPECT_EQ(view->model()->index(2, 0, {}).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(view->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
  // The user skips the salary.
  view->model()->setData(view->model()->index(1, 6), "n");
  EXPECT_EQ(Find<QLabel>(w, "LabCounts")->text(), "1 to import, 1 not, 1 in error");
  prompter.clear();
  // Only the shop row posts, and the box says so. The dialog is accepted and "Current" holds 100 -
  // 12.50 = 87.50.
  Click(w, "BImport");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Info, "Import Complete - 1 transaction posted"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(Balance("Current"), fixture::Units(87.5));
}

// A cancelled file choice puts "Cancelled" into the name box. With the account cleared (index -1),
// loading warns before the file is read. With an account chosen, the empty file gives an error box
// and the window stays on the first stage.
TEST_F(ImportWindowTest, NoAccountAndUnreadableFiles) {
  TImportGetFileForm w(dm, *dc, nullptr, kRegistryKey);
  w.chooseFile = [](const QString&) { return QString(); };
  Click(w, "BSelectFile");
  EXPECT_EQ(Find<QLineEdit>(w, "EdFileName")->text(), "Cancelled");
  ChooseAccountAndFile(w, Write("empty.csv", ""));
  Find<QComboBox>(w, "accname")->setCurrentIndex(-1);
  Click(w, "BLoadfromfile");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Warning, "Please select account to import to"}}));
  prompter.clear();
  ChooseAccountAndFile(w, Write("empty.csv", ""));
  Click(w, "BLoadfromfile");
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Error, "The file is empty"}}));
  EXPECT_TRUE(Shows(w, "Panelstage1"));
}

// A QIF file has no column mapping, so loading goes straight to the grid with no box. The 2008
// "Later" row comes first in the file. Sorting by date puts 1999 "Earlier" first, and unticking
// brings back file order.
TEST_F(ImportWindowTest, QifGoesStraightToTheGridAndSorts) {
  TImportGetFileForm w(dm, *dc, nullptr, kRegistryKey);
  ChooseAccountAndFile(w, Write("old.qif", "!Type:Bank\nD1/ 5'08\nT5\nPLater\n^\nD12/31/99\nT-10.00\nPEarlier\n^\n"));
  Click(w, "BLoadfromfile");
  ASSERT_TRUE(Shows(w, "PanelGrid"));
  EXPECT_TRUE(prompter.shown().empty());
  auto* view = Find<QTableView>(w, "DBGrid1");
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "Later");
  Find<QCheckBox>(w, "CBSortDate")->setChecked(true);
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "Earlier");
  Find<QCheckBox>(w, "CBSortDate")->setChecked(false);
  EXPECT_EQ(view->model()->index(0, 2).data().toString(), "Later");
}

// The grid opens on the first account (111, -7.25). The account box then switches the grid to the
// rows of 222.
TEST_F(ImportWindowTest, OfxWithTwoAccountsOffersThem) {
  TImportGetFileForm w(dm, *dc, nullptr, kRegistryKey);
  ChooseAccountAndFile(w, Write("two.qfx", fixture::QfxV2TwoAccounts()));
  Click(w, "BLoadfromfile");
  ASSERT_TRUE(Shows(w, "PanelGrid"));
  auto* accounts = Find<QComboBox>(w, "CBOfxAccount");
  ASSERT_FALSE(accounts->isHidden());
  ASSERT_EQ(accounts->count(), 2);
  auto* view = Find<QTableView>(w, "DBGrid1");
  EXPECT_EQ(view->model()->index(0, 4).data().toString(), "-7.25");
  accounts->setCurrentIndex(1);
  EXPECT_EQ(view->model()->index(0, 4).data().toString(), "42.00");
}

// The cost code window works on a form and a row index. Its list holds "[none]" and "Food", and OK
// writes the choice to the row, which then posts with it.
TEST_F(ImportWindowTest, CostCodeOfARow) {
  auto f = Reviewed("Date,Description,Amount\n01/05/2020,TESCO,-12.50\n");
  f->AnswerDateOrder(services::DateOrder::DayFirst);
  TImportGetCostCodeForm c(*f, 0);
  EXPECT_EQ(c.windowTitle(), "Select New Cost Code");
  auto* list = Find<QComboBox>(c, "CostCode");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentText(), "[none]");
  list->setCurrentText("Food");
  Click(c, "Bok");
  EXPECT_EQ(f->Rows()[0].costCode, "Food");
  ASSERT_TRUE(f->Import().posted);
  EXPECT_EQ(Rows()[0].costCode, "Food");
}

}  // namespace

}  // namespace import_import_window_test
