// The cost code management, edit and groups windows offscreen: widgets found
// by name, the edit dialog run in place of its modal loop, boxes answered
// by the scripted prompter.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "data/src/caching.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/ui/costcodes/cost_code_management_name.h"
#include "ledger/ui/costcodes/cost_code_management.h"
#include "ledger/ui/costcodes/cost_code_groups.h"
#include "tests/ledger/costcodes/cost_codes_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"
#include "tests/support/locale_text.h"

namespace costcodes_cost_code_windows_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

// Joins the cost code fixture (data set, scripted prompter, management rules) with the window
// steps that find widgets by name. SetUp makes sure the application object exists before any
// window is built. Rows counts the rows the grid named DBGrid1 shows through its model.
struct CostCodeWindowTest : fixture::CCManageTest, fixture::WindowSteps {
  void SetUp() override { fixture::TheApp(); }
  int Rows(QWidget& w) { return Find<QTableView>(w, "DBGrid1")->model()->rowCount(); }
};

// Food and Groceries both exist in 2008/2009, so renaming one to the other is a merge rather than
// a plain rename.
TEST_F(CostCodeWindowTest, EditDialogFillsTargetsAndStaysOpenWhenMergeIsRefused) {
  data.AddCostCode("Food", "2008/2009");
  data.AddCostCode("Groceries", "2008/2009");
  TCCEditDialogForm d(rules);
  d.SetMode("New", "2008/2009");
  // Names fit the 20 characters of the instruction and foreign tables.
  EXPECT_EQ(d.EdnewCostCode->maxLength(), 20);
  EXPECT_EQ(d.EdRenameNew->maxLength(), 20);
  d.EdNewMonthly->setText(fixture::InLocale("12.50"));
  // setText emits neither editingFinished nor textEdited, so each change is followed by the signal
  // the dialog reacts to; a monthly 12.50 becomes a yearly 12.50 × 12 = 150.00.
  emit d.EdNewMonthly->editingFinished();
  EXPECT_EQ(d.EdNewYearly->text(), fixture::InLocale("150.00"));
  d.EdNewYearly->setText(fixture::InLocale("100.00"));
  // Editing the yearly amount works back the other way: 100.00 / 12 = 8.333…, shown as 8.33.
  emit d.EdNewYearly->textEdited(fixture::InLocale("100.00"));
  EXPECT_EQ(d.EdNewMonthly->text(), fixture::InLocale("8.33"));
  d.EdNewMonthly->setText("lots");
  emit d.EdNewMonthly->editingFinished();
  // Text that is not a number shows exactly one box and resets the yearly amount to 0.00.
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Invalid Monthly Amount entered"});
  EXPECT_EQ(d.EdNewYearly->text(), fixture::InLocale("0.00"));

  d.SetMode("Rename", "2008/2009");
  // The mode decides which panel shows: Rename shows PanRename and hides PanNew.
  EXPECT_TRUE(Find<QWidget>(d, "PanRename")->isVisibleTo(&d));
  EXPECT_FALSE(Find<QWidget>(d, "PanNew")->isVisibleTo(&d));
  d.EdRenameOld->setText("Food");
  d.EdRenameNew->setText("Groceries");
  // Groceries already exists in the year, so saving asks about a merge. Answering No leaves the
  // dialog in Rename mode and not accepted; answering Yes switches it to RenameMerge and accepts
  // it.
  prompter.AddAnswers({Answer::No});
  Find<QPushButton>(d, "Bsave")->click();
  EXPECT_EQ(d.Mode(), "Rename");
  EXPECT_NE(d.result(), QDialog::Accepted);
  prompter.AddAnswers({Answer::Yes});
  Find<QPushButton>(d, "Bsave")->click();
  EXPECT_EQ(d.Mode(), "RenameMerge");
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Food and Groceries are created with 10 and 20, so merging Food into Groceries leaves one code
// whose monthly amount is 10 + 20 = 30.
TEST_F(CostCodeWindowTest, ManagementWindowAddsAndMergesAndRebuildsTheCacheOnClose) {
  data.AddCostCode("Food", "2008/2009", Units(10));
  data.AddCostCode("Groceries", "2008/2009", Units(20));
  data::Tdc dc;
  data::CreateWorkingTables(data.dm, dc);
  {
    TCostCodeEditForm form(data.dm, dc, Day(2008, 10, 1));
    EXPECT_EQ(form.windowTitle(), "Cost Code Management");
    // 1 October 2008 lies in 2008/2009 when years start in April, so that year is chosen and the
    // first code, Food, is current.
    EXPECT_EQ(Find<QComboBox>(form, "CBFinYear")->currentText(), "2008/2009");
    EXPECT_EQ(Find<QLabel>(form, "LabFinYear")->text(), "Financial Years created to " + LatestFinYear(data.dm));
    EXPECT_EQ(Rows(form), 2);
    EXPECT_EQ(form.CurrentCostCode(), "Food");

    // runDialog takes the place of the dialog's modal loop: the form hands over the prepared
    // dialog and uses what this returns as its result, here whatever BsaveClick left.
    form.runDialog = [&](TCCEditDialogForm& d) {
      EXPECT_EQ(d.windowTitle(), "New Cost Code for year 2008/2009");
      EXPECT_EQ(d.CBNewCostCodeGroup->currentText(), "-none-");
      d.EdnewCostCode->setText("Rent");
      d.EdNewMonthly->setText("5");
      d.EdNewYearly->setText("60");
      d.BsaveClick();
      return d.result();
    };
    Find<QPushButton>(form, "BNewCC")->click();
    EXPECT_EQ(Find<QLabel>(form, "LabelStatus")->text(), "Saved... Ready");
    EXPECT_EQ(Rows(form), 3);
    // The full name joins group and name with a dash: "-none-" + "-" + "Rent".
    EXPECT_EQ(data.CostCode("Rent", "2008/2009")->fullCostCode, "-none--Rent");

    // Queued before the click, because renaming to an existing name asks about the merge during
    // it.
    prompter.AddAnswers({Answer::Yes});
    form.runDialog = [&](TCCEditDialogForm& d) {
      // The rename dialog starts from the grid's current code.
      EXPECT_EQ(d.EdRenameOld->text(), "Food");
      d.EdRenameNew->setText("Groceries");
      d.BsaveClick();
      return d.result();
    };
    Find<QPushButton>(form, "BRenameCC")->click();
    EXPECT_EQ(Find<QLabel>(form, "LabelStatus")->text(), "Saved... Ready");
    // The merge removes Food, taking the grid from 3 rows to 2.
    EXPECT_EQ(Rows(form), 2);
    EXPECT_EQ(data.CostCode("Groceries", "2008/2009")->monthly, Units(30));

    Find<QPushButton>(form, "BClose")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  // Closing rebuilt the cost code cache. Its key FinYearCC is the year followed by the name, so
  // the new Rent code must have exactly one row.
  engine::TTblTable& cache = dc.Table("TCacheCostCodes");
  cache.SetFilter(engine::FilterEquals("FinYearCC", "2008/2009Rent"));
  cache.SetFiltered(true);
  cache.Open();
  EXPECT_EQ(cache.RecordCount(), 1);
  cache.Close();
  data::DropWorkingTables(dc);
}

TEST_F(CostCodeWindowTest, ButtonsThatNeedACostCodeSaySoWhenTheYearHasNone) {
  data::Tdc dc;
  data::CreateWorkingTables(data.dm, dc);
  {
    TCostCodeEditForm form(data.dm, dc, Day(2008, 10, 1));
    ASSERT_EQ(Rows(form), 0);
    // With no cost code in the year, each of these buttons shows only kChooseCostCodeFirst. The
    // prompter is cleared per button, and SCOPED_TRACE names the one that fails.
    for (const char* button : {"BRenameCC", "BDeleteCC", "BChangeGroup"}) {
      SCOPED_TRACE(button);
      prompter.clear();
      Find<QPushButton>(form, button)->click();
      EXPECT_EQ(prompter.texts(), std::vector<QString>{kChooseCostCodeFirst});
    }
    Find<QPushButton>(form, "BClose")->click();
  }
  data::DropWorkingTables(dc);
}

// PanEdit stays hidden until Add, and Delete is disabled while it shows. Save hides it again and
// leaves one more row.
TEST_F(CostCodeWindowTest, GroupsWindowAddsAndDeletes) {
  TCostCodeGroupForm form(data.dm);
  EXPECT_EQ(form.windowTitle(), "Cost Code Groups");
  const int before = Rows(form);
  EXPECT_FALSE(Find<QWidget>(form, "PanEdit")->isVisibleTo(&form));
  Find<QPushButton>(form, "BAdd")->click();
  EXPECT_TRUE(Find<QWidget>(form, "PanEdit")->isVisibleTo(&form));
  EXPECT_FALSE(Find<QPushButton>(form, "BDelete")->isEnabled());
  Find<QLineEdit>(form, "EdGroupName")->setText("Travel");
  Find<QPushButton>(form, "BSave")->click();
  EXPECT_FALSE(Find<QWidget>(form, "PanEdit")->isVisibleTo(&form));
  EXPECT_EQ(Rows(form), before + 1);

  auto* grid = Find<QTableView>(form, "DBGrid1");
  // The new row's position in the grid is not assumed, so the row whose first column reads Travel
  // is searched for and selected.
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    if (grid->model()->index(r, 0).data().toString() == "Travel") grid->selectRow(r);
  ASSERT_EQ(form.CurrentGroup(), "Travel");
  // Delete asks first; after the Yes, a second box says the group is gone.
  prompter.AddAnswers({Answer::Yes});
  Find<QPushButton>(form, "BDelete")->click();
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Delete Travel -  Are you sure?", "Travel deleted"}));
  EXPECT_EQ(Rows(form), before);
}

}  // namespace

}  // namespace costcodes_cost_code_windows_test
