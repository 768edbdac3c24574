// The preferences window on a new data set: opened and cancelled, stored
// defaults selected by exact match, saved, and a short code edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "tests/support/test_application.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/caching.h"
#include "data/src/settings_db.h"
#include "data/src/schema_catalogue.h"
#include "shell/ui/preferences/user_defaults.h"
#include "tests/data/data_fixture.h"

using namespace lark;

namespace {

using fixture::TheApp;

QStringList Items(QComboBox* c) {
  QStringList r;
  for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
  return r;
}

struct PreferencesTest : ::testing::Test {
  fixture::DataSet ds;
  ScriptedPrompter prompter;
  void SetUp() override {
    TheApp();
    ds.Bind();
  }
  template <class T>
  T* Find(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(PreferencesTest, OpeningAndCancellingMakesTheThreeFlagsExplicit) {
  for (const char* k : {"overdrawn", "simwarn", "security"}) ASSERT_FALSE(settingsDB::KeyExists(k));
  {
    Tuserdefaultform w;
    EXPECT_EQ(w.windowTitle(), "Set Defaults");
    auto* acc = Find<QComboBox>(w, "AccName");
    EXPECT_EQ(Items(acc), QStringList{"Sample Account"});
    EXPECT_EQ(acc->currentIndex(), -1);
    auto* cc = Find<QComboBox>(w, "CostCode");
    QStringList codes = Items(cc);
    codes.sort();  // where "[none]" sorts depends on the locale
    EXPECT_EQ(codes, (QStringList{"Car", "House", "Medical", "[none]"}));
    EXPECT_EQ(cc->currentText(), "[none]");
    EXPECT_EQ(Items(Find<QComboBox>(w, "Intype")),
              (QStringList{"Direct Credit", "Interest - Cred", "Paid In", "Refund", "Transfer In"}));
    EXPECT_EQ(Find<QComboBox>(w, "Outtype")->count(), 9);
    auto* cur = Find<QComboBox>(w, "currency");
    EXPECT_EQ(Items(cur), (QStringList{"Euro", "UK Pound", "US Dollar", "AU Dollar"}));
    EXPECT_EQ(cur->currentIndex(), -1);
    for (const char* n : {"CBWarnOverDrawn", "CBSimWarn", "CBSecurity"}) EXPECT_TRUE(Find<QCheckBox>(w, n)->isChecked());
    EXPECT_EQ(Find<QSpinBox>(w, "SEPenDays")->value(), 7);
    EXPECT_EQ(Find<QPushButton>(w, "BSave")->text(), "Save Defaults and Options");
    EXPECT_TRUE(Find<QPushButton>(w, "BSave")->isDefault());
    Find<QPushButton>(w, "BCancel")->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
  }
  for (const char* k : {"overdrawn", "simwarn", "security"}) {
    EXPECT_TRUE(settingsDB::KeyExists(k)) << k;
    EXPECT_TRUE(settingsDB::GetBool(k)) << k;
  }
  for (const char* k : {"penddays", "defaultac", "defaultcc"}) EXPECT_FALSE(settingsDB::KeyExists(k)) << k;
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(PreferencesTest, StoredDefaultsAreSelectedByExactMatch) {
  settingsDB::SetText("defaultac", "sample account");  // other case: no selection
  settingsDB::SetText("defaultcc", "House");
  settingsDB::SetText("defaultin", "Refund");
  settingsDB::SetText("defaultout", "Nothing Like It");
  settingsDB::SetText("defaultcur", "US Dollar");
  settingsDB::SetBool("Security", false);
  settingsDB::SetInt("penddays", 21);
  Tuserdefaultform w;
  EXPECT_EQ(Find<QComboBox>(w, "AccName")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>(w, "CostCode")->currentText(), "House");
  EXPECT_EQ(Find<QComboBox>(w, "Intype")->currentText(), "Refund");
  EXPECT_EQ(Find<QComboBox>(w, "Outtype")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>(w, "currency")->currentText(), "US Dollar");
  EXPECT_FALSE(Find<QCheckBox>(w, "CBSecurity")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(w, "SEPenDays")->value(), 21);
}

TEST_F(PreferencesTest, SavingStoresEveryValue) {
  Tuserdefaultform w;
  Find<QComboBox>(w, "AccName")->setCurrentIndex(0);
  Find<QComboBox>(w, "CostCode")->setCurrentText("Car");
  Find<QComboBox>(w, "Intype")->setCurrentText("Paid In");
  Find<QComboBox>(w, "Outtype")->setCurrentText("Cheque");
  Find<QCheckBox>(w, "CBSimWarn")->setChecked(false);
  Find<QSpinBox>(w, "SEPenDays")->setValue(28);
  Find<QPushButton>(w, "BSave")->click();
  EXPECT_EQ(prompter.shown(),
            (std::vector<ScriptedPrompter::Shown>{{BoxKind::Info, "Defaults Saved Successfully"}}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(settingsDB::GetText("defaultac"), "Sample Account");
  EXPECT_EQ(settingsDB::GetText("defaultcc"), "Car");
  EXPECT_EQ(settingsDB::GetText("defaultin"), "Paid In");
  EXPECT_EQ(settingsDB::GetText("defaultout"), "Cheque");
  EXPECT_TRUE(settingsDB::KeyExists("defaultcur"));
  EXPECT_EQ(settingsDB::GetText("defaultcur"), "");  // nothing selected
  EXPECT_FALSE(settingsDB::GetBool("simwarn"));
  EXPECT_TRUE(settingsDB::GetBool("overdrawn"));
  EXPECT_EQ(settingsDB::GetInt("penddays"), 28);
}

TEST_F(PreferencesTest, EditingAShortCodeWritesTheTableAndTheCache) {
  data::Tdc dc;
  data::CreateWorkingTables();
  {
    Tuserdefaultform w;
    w.show();
    auto* grid = Find<QTableView>(w, "GridShortCodes");
    ASSERT_EQ(grid->model()->rowCount(), 26);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Short Code");
    w.GridShortCodesDblClick(1);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(w, "PanEdShort")->isHidden());
    EXPECT_EQ(Find<QLineEdit>(w, "EdShortCode")->text(), "#B");
    EXPECT_EQ(Find<QLineEdit>(w, "EdShortDetails")->maxLength(), 44);
    Find<QLineEdit>(w, "EdShortDetails")->setText("  Groceries  ");
    Find<QPushButton>(w, "BEdShortSave")->click();
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>(w, "PanEdShort")->isHidden());
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Groceries");
    w.GridShortCodesDblClick(2);
    Find<QLineEdit>(w, "EdShortDetails")->setText("Not kept");
    Find<QPushButton>(w, "BEdShortCancel")->click();
    EXPECT_TRUE(grid->isEnabled());
    Find<QPushButton>(w, "BClose")->click();
  }
  EXPECT_FALSE(ds.dm->Table("TFastDetails").Active());
  engine::TTblTable& cache = dc.Table("TCacheFastCodes");
  cache.Open();
  ASSERT_TRUE(cache.Locate("FastCode", engine::TTblValue("#B")));
  EXPECT_EQ(cache.FieldByName("Details").AsString(), "Groceries");
  ASSERT_TRUE(cache.Locate("FastCode", engine::TTblValue("#C")));
  EXPECT_TRUE(cache.FieldByName("Details").IsNull());
  cache.Close();
  data::DropWorkingTables();
}

}  // namespace
