// The multiple transaction entry window offscreen: its controls by name, the
// line panels and "V" buttons, short codes on leaving a details field, the
// card search, and an OK press that posts two lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "data/src/short_code_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/ui/multientry/multi_entry_form.h"
#include "tests/ledger/entry/entry_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace multientry_multi_entry_window_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Units;

namespace {

struct MultiWindowTest : ::testing::Test, fixture::WindowSteps {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;

  void SetUp() override {
    fixture::TheApp();
    data.Add("Visa", 7, Units(100));
    data.AddForeign("Euro Card", 9, "Euro");
    data.CostCodes(FinYearOf(data.dm, data::Today()), {"Car", "Food"});
    settingsDB::SetText(data.dm, "defaultac", "Visa");
    settingsDB::SetText(data.dm, "defaultcc", "Food");
    data::SetShortCodeDetails(data.dm, "#B", "Weekly shop");
    data::RebuildShortCodeCache(data.dm, *data.dc);
  }
};

TEST_F(MultiWindowTest, ControlsPanelsAndShortCodes) {
  TMultiEntryForm w(data.dm, *data.dc, &watch);
  EXPECT_EQ(w.windowTitle(), "Multiple Transaction Entry");
  for (const char* name : {"CBAccName", "CBType", "CBTranType"}) Find<QComboBox>(w, name);
  for (const char* name : {"LabBank", "LabMoneyType", "LabProcessing"}) Find<QLabel>(w, name);
  for (const char* name : {"Bok", "BCancel", "BbyNumber", "B1to2", "B2to3", "B3to4", "B4to5"})
    Find<QPushButton>(w, name);
  for (const char* name : {"EDDate1", "EdDate5", "EdCheqNum3", "EdDetails4", "EdAmount2"}) Find<QLineEdit>(w, name);
  EXPECT_EQ(Find<QComboBox>(w, "CBType")->currentText(), "Withdrawals");
  EXPECT_EQ(Find<QComboBox>(w, "CBAccName")->currentText(), "Visa");
  EXPECT_EQ(Find<QLabel>(w, "LabMoneyType")->text(), "Home Currency");
  EXPECT_EQ(Find<QComboBox>(w, "CBCode5")->currentText(), "Food");
  EXPECT_EQ(Find<QLineEdit>(w, "EdDate3")->text(), DateToShortText(data::Today()));
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetails1")->toolTip(), "Enter details or short code");
  EXPECT_EQ(Find<QLineEdit>(w, "EdAmount1")->maxLength(), 14);
  EXPECT_FALSE(Find<QPushButton>(w, "BbyNumber")->isEnabled());

  QWidget* panel = Find<QWidget>(w, "PanLine2");
  EXPECT_TRUE(panel->isHidden());
  Find<QCheckBox>(w, "CB2")->setChecked(true);
  EXPECT_FALSE(panel->isHidden());

  Find<QLineEdit>(w, "EdDetails1")->setText("Garage");
  Find<QPushButton>(w, "B1to2")->click();
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetails2")->text(), "Garage");

  // Only the whole field is a code; the focus goes on to the cost code or
  // stays when the code has no text.
  Type(w, "EdDetails2", "#b");
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetails2")->text(), "Weekly shop");
  EXPECT_EQ(w.focusWidget(), Find<QComboBox>(w, "CBCode2"));
  Type(w, "EdDetails3", "#C");
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetails3")->text(), "-- short code not set --");
  EXPECT_EQ(w.focusWidget(), Find<QLineEdit>(w, "EdDetails3"));
  Type(w, "EdDetails4", "Shop #B");
  EXPECT_EQ(Find<QLineEdit>(w, "EdDetails4")->text(), "Shop #B");

  // A date in the next financial year reloads that line's cost codes only;
  // a code of both years stays.
  const TDateTime nextYear = data::Today() + 366;
  data.CostCodes(FinYearOf(data.dm, nextYear), {"Car"});
  auto* code1 = Find<QComboBox>(w, "CBCode1");
  code1->setCurrentIndex(code1->findText("Car"));
  prompter.AddAnswers({Answer::Yes});
  Type(w, "EDDate1", DateToShortText(nextYear));
  EXPECT_EQ(code1->currentText(), "Car");
  EXPECT_EQ(code1->findText("Food"), -1);
  EXPECT_NE(Find<QComboBox>(w, "CBCode2")->findText("Food"), -1);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Date is more than 6 months in future.  Is Date entered Correct?"});
  prompter.clear();

  // Deposits take "[none]"; a foreign account disables the cost codes.
  Choose(w, "CBType", "Deposits");
  EXPECT_EQ(Find<QComboBox>(w, "CBCode1")->currentText(), "[none]");
  Choose(w, "CBAccName", "Euro Card");
  EXPECT_EQ(Find<QLabel>(w, "LabMoneyType")->text(), "Euro");
  EXPECT_FALSE(Find<QComboBox>(w, "CBCode3")->isEnabled());
  EXPECT_TRUE(prompter.shown().empty());
}

// The date field shows the whole date, the day included, beside its
// calendar button, also in a larger font than the default.
TEST_F(MultiWindowTest, TheDateFieldShowsTheWholeDate) {
  const QFont normal = QApplication::font();
  QFont large = normal;
  large.setPointSize(normal.pointSize() * 2);
  for (const QFont& font : {normal, large}) {
    SCOPED_TRACE(font.pointSize());
    QApplication::setFont(font);
    TMultiEntryForm w(data.dm, *data.dc, &watch);
    w.show();
    QLineEdit* date = Find<QLineEdit>(w, "EDDate1");
    date->setText(DateToShortText(*EncodeDate(2028, 12, 28)));
    // The text, the frame and the calendar button (a small icon with its
    // margins, some 24 pixels) fit in the field.
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()) + 24);
  }
  QApplication::setFont(normal);
}

TEST_F(MultiWindowTest, CardSearchAndOkPostTheTickedLines) {
  data.Add("Cash", 11, Units(50));
  TMultiEntryForm w(data.dm, *data.dc, &watch);
  QStringList reports;
  w.reportWindow = [&](const QString& t) { reports << t; };
  std::optional<QString> found = QString();
  w.SetCardSearch([&] { return found; });
  Find<QPushButton>(w, "BbyNumber")->click();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Card Search Form Failed"});
  found = "Cash";
  Find<QPushButton>(w, "BbyNumber")->click();
  EXPECT_EQ(Find<QComboBox>(w, "CBAccName")->currentText(), "Cash");

  Find<QLineEdit>(w, "EdDetails1")->setText("Petrol");
  Find<QLineEdit>(w, "EdAmount1")->setText("12.50");
  Find<QCheckBox>(w, "CB3")->setChecked(true);
  Find<QLineEdit>(w, "EdDetails3")->setText("Parking");
  Find<QLineEdit>(w, "EdAmount5")->setText("not ticked");
  Find<QPushButton>(w, "Bok")->click();
  EXPECT_EQ(prompter.texts().back(), "Please enter an amount");
  EXPECT_EQ(w.focusWidget(), Find<QLineEdit>(w, "EdAmount3"));
  EXPECT_TRUE(data.Rows().empty());

  Find<QLineEdit>(w, "EdAmount3")->setText("2.50");
  Find<QPushButton>(w, "Bok")->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(Find<QLabel>(w, "LabProcessing")->isHidden());
  EXPECT_EQ(data.Balance("Cash"), Units(35));
  EXPECT_EQ(data.Rows().size(), 2u);
  EXPECT_EQ(reports, QStringList{"The Balance of Cash| is now  35.00"});
}

}  // namespace

}  // namespace multientry_multi_entry_window_test
