// The preferences dialog's wiring: the stored values reach the controls,
// "Save Defaults and Options" stores what they hold and says so, "Cancel"
// and "Close" leave, and the short-code panel opens, saves and cancels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "common/qt/scripted_prompter.h"
#include "data/src/caching.h"
#include "data/src/settings_db.h"
#include "shell/ui/preferences/user_defaults.h"
#include "tests/data/data_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace preferences_user_defaults_dialog_test {

using namespace lark;

namespace {

using fixture::TheApp;

// Each test gets a freshly bound data set and a ScriptedPrompter; the tests read its shown() list
// to learn which message boxes were raised.
struct PreferencesDialogTest : ::testing::Test, fixture::WindowSteps {
  fixture::DataSet ds;
  ScriptedPrompter prompter;
  void SetUp() override {
    // TheApp() must come before any widget is built, because Qt widgets need an application object
    // to exist.
    TheApp();
    ds.Bind();
  }
};

TEST_F(PreferencesDialogTest, ControlsShowSaveAndEditShortCodes) {
  settingsDB::SetText(*ds.dm, "defaultin", "Refund");
  settingsDB::SetBool(*ds.dm, "security", false);
  settingsDB::SetInt(*ds.dm, "penddays", 21);
  {
    // A null cache means the short-code grid is not used, so this block and the next cover only
    // the stored-value controls.
    Tuserdefaultform w(*ds.dm, nullptr);
    EXPECT_EQ(w.windowTitle(), "Set Defaults");
    // No account default is stored yet, so no account is selected and the index is -1.
    EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "[none]");
    EXPECT_EQ(Find<QComboBox>(w, "Intype")->currentText(), "Refund");
    EXPECT_EQ(Find<QComboBox>(w, "currency")->count(), 4);
    EXPECT_FALSE(Find<QCheckBox>(w, "CBSecurity")->isChecked());
    // "simwarn" was never stored, yet the box is ticked, because the similar-transaction warning
    // starts out on.
    EXPECT_TRUE(Find<QCheckBox>(w, "CBSimWarn")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(w, "SEPenDays")->value(), 21);
    EXPECT_EQ(Find<QPushButton>(w, "BSave")->text(), "Save Defaults and Options");
    EXPECT_TRUE(Find<QPushButton>(w, "BSave")->isDefault());
    // Cancel only rejects the dialog; the empty prompter list checked after the block shows that
    // no message box appeared.
    Find<QPushButton>(w, "BCancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(prompter.shown().empty());
  {
    Tuserdefaultform w(*ds.dm, nullptr);
    // Index 0 is the one account in the new data set, and it is saved below as "Sample Account".
    Find<QComboBox>(w, "AccName")->setCurrentIndex(0);
    Find<QComboBox>(w, "Outtype")->setCurrentText("Cheque");
    Find<QCheckBox>(w, "CBSimWarn")->setChecked(false);
    Find<QSpinBox>(w, "SEPenDays")->setValue(28);
    Click(w, "BSave");
    EXPECT_EQ(prompter.shown(),
              (std::vector<ScriptedPrompter::Shown>{{BoxKind::Info, "Defaults Saved Successfully"}}));
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  EXPECT_EQ(settingsDB::GetText(*ds.dm, "defaultac"), "Sample Account");
  EXPECT_EQ(settingsDB::GetText(*ds.dm, "defaultout"), "Cheque");
  // The currency combo was left unselected, so an empty string is stored under "defaultcur".
  EXPECT_EQ(settingsDB::GetText(*ds.dm, "defaultcur"), "");
  EXPECT_FALSE(settingsDB::GetBool(*ds.dm, "simwarn"));
  EXPECT_EQ(settingsDB::GetInt(*ds.dm, "penddays"), 28);

  data::Tdc dc;
  // The short-code grid needs the working tables in dc; passing &dc below is what enables that
  // part of the dialog.
  data::CreateWorkingTables(*ds.dm, dc);
  {
    Tuserdefaultform w(*ds.dm, &dc);
    w.show();
    auto* grid = Find<QTableView>(w, "GridShortCodes");
    // Rows count from 0, so row 1 holds "#B" and row 2 is the next code along.
    ASSERT_EQ(grid->model()->rowCount(), 26);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Short Code");
    // Emitting doubleClicked opens the edit panel for that row, and the grid stays disabled until
    // the panel is saved or cancelled.
    emit grid->doubleClicked(grid->model()->index(1, 0));
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(w, "PanEdShort")->isHidden());
    EXPECT_EQ(Find<QLineEdit>(w, "EdShortCode")->text(), "#B");
    EXPECT_EQ(Find<QLineEdit>(w, "EdShortDetails")->maxLength(), 44);
    // The leading and trailing spaces are trimmed on save, so the grid cell then reads
    // "Groceries".
    Find<QLineEdit>(w, "EdShortDetails")->setText("  Groceries  ");
    Click(w, "BEdShortSave");
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>(w, "PanEdShort")->isHidden());
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Groceries");
    emit grid->doubleClicked(grid->model()->index(2, 0));
    Find<QLineEdit>(w, "EdShortDetails")->setText("Not kept");
    // Cancel throws away the typed text, and the row's details stay empty.
    Click(w, "BEdShortCancel");
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "");
    Click(w, "BClose");
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  // Once the dialog has closed, the TFastDetails table is left inactive.
  EXPECT_FALSE(ds.dm->Table("TFastDetails").Active());
  data::DropWorkingTables(dc);
}

}  // namespace

}  // namespace preferences_user_defaults_dialog_test
