// The monthly status window offscreen: the account list and one calculation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/test_application.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/transaction_table.h"
#include "reports/ui/monthly/monthly_status.h"
#include "tests/data/data_fixture.h"

namespace monthly_monthly_status_window_test {

using namespace lark;

namespace {

using fixture::TheApp;

// Today is 20 March and the statement day 15, so the one outgoing on 1 March lies in the previous
// period of 15 February to 14 March. After the calculation it shows in EdPrevOut while EdCurrout
// stays 0; before the click the field holds 0.
TEST(MonthlyStatusWindow, CalculatesForTheChosenAccount) {
  // The application object must exist before the form is built.
  TheApp();
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  data::AccountRow a;
  a.code = 2;
  a.name = "Visa";
  a.status = data::kStatusActive;
  a.warnStatementDue = true;
  a.statementDay = 15;
  data::AppendAccount(dm, a);
  data::TransactionRow r;
  r.acName = "Visa";
  r.tranDate = *EncodeDate(2025, 3, 1);
  r.acOut = Money::FromRaw(125000);
  data::AppendTransaction(dm, r);

  const TDateTime today = *EncodeDate(2025, 3, 20);
  // The form is given today, so its periods do not depend on the clock.
  reports::TMonthlyStatusForm w(dm, today);
  EXPECT_EQ(w.windowTitle(), "Monthly Status");
  auto* list = w.findChild<QComboBox*>("AccName");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentText(), "Visa");
  auto* prevOut = w.findChild<QLineEdit*>("EdPrevOut");
  ASSERT_NE(prevOut, nullptr);
  EXPECT_EQ(prevOut->text(), "0");
  w.findChild<QPushButton*>("BCalculate")->click();
  EXPECT_EQ(prevOut->text(), MoneyToLocaleText(Money::FromRaw(125000)));
  EXPECT_EQ(w.findChild<QLineEdit*>("EdCurrout")->text(), "0");
  EXPECT_EQ(w.findChild<QLabel*>("LabStatementDate")->text(),
            "The statement date for this account is " + DateToShortText(*EncodeDate(2025, 4, 15)));
  // LabWorking is hidden once the calculation has returned.
  EXPECT_TRUE(w.findChild<QLabel*>("LabWorking")->isHidden());
}

}  // namespace

}  // namespace monthly_monthly_status_window_test
