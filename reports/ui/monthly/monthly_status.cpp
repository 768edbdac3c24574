/*
 * Builds the "Monthly Status" dialog: an account list, a statement-date line and a grid of
 * read-only in and out totals for the previous and current statement periods. The constructor
 * fills the list from MonthlyStatusAccounts and connects Calculate to BCalculateClick. That
 * handler passes the chosen account name and the date given at construction to
 * CalculateMonthlyStatus, then copies the returned periods and totals into the labels and edits.
 * Nothing is computed until Calculate is pressed, so until then the totals read "0" and the period
 * labels are blank.
 */
#include "reports/ui/monthly/monthly_status.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/src/monthly/monthly_status.h"

namespace lark::reports {

using namespace ui;

namespace {

// A read-only total box that reads "0" until the first calculation fills it.
QLineEdit* Total(QWidget* parent, const char* name) {
  QLineEdit* e = MakeEdit(parent, name);
  e->setReadOnly(true);
  e->setText("0");
  return e;
}

// Gives text such as "From: <from>   To: <to>", both dates through DateToShortText, with three
// spaces between the halves.
QString Period(TDateTime from, TDateTime to) {
  return "From: " + DateToShortText(from) + "   To: " + DateToShortText(to);
}

}  // namespace

TMonthlyStatusForm::TMonthlyStatusForm(data::TDM& dm, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), today_(today) {
  setObjectName("MonthlyStatusForm");
  setWindowTitle("Monthly Status");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Monthly Status based on Statement month"));
  account_ = MakeList(this, "AccName");
  account_->addItems(MonthlyStatusAccounts(dm));
  // An empty list gets index -1, which BCalculateClick treats as no account chosen.
  account_->setCurrentIndex(account_->count() > 0 ? 0 : -1);
  outer->addWidget(account_);
  statementDate_ = MakeLabel(this, "LabStatementDate");
  outer->addWidget(statementDate_);
  auto* grid = new QGridLayout();
  prevIn_ = Total(this, "EdPrevIn");
  prevOut_ = Total(this, "EdPrevOut");
  currIn_ = Total(this, "EdCurrIn");
  currOut_ = Total(this, "EdCurrout");
  previousPeriod_ = MakeLabel(this, "LabPrevPeriod");
  currentPeriod_ = MakeLabel(this, "LabCurrPeriod");
  grid->addWidget(MakeLabel(this, "LabIn", "In"), 0, 1);
  grid->addWidget(MakeLabel(this, "LabOut", "Out"), 0, 2);
  grid->addWidget(MakeLabel(this, "LabPrev", "Previous Period:"), 1, 0);
  grid->addWidget(prevIn_, 1, 1);
  grid->addWidget(prevOut_, 1, 2);
  grid->addWidget(previousPeriod_, 1, 3);
  grid->addWidget(MakeLabel(this, "LabCurr", "Current Period:"), 2, 0);
  grid->addWidget(currIn_, 2, 1);
  grid->addWidget(currOut_, 2, 2);
  grid->addWidget(currentPeriod_, 2, 3);
  outer->addLayout(grid);
  // Shown only while BCalculateClick runs.
  working_ = MakeLabel(this, "LabWorking", "Please Wait - Calculating");
  working_->setVisible(false);
  outer->addWidget(working_);
  calculate_ = MakeButton(this, "BCalculate", "Calculate");
  // Return presses Calculate.
  calculate_->setDefault(true);
  // Without an account there is nothing to calculate.
  calculate_->setEnabled(account_->count() > 0);
  auto* close = MakeButton(this, "BClose", "Close");
  ui::AddButtonRow(outer, {calculate_, close});
  ConnectHandler(calculate_, &QPushButton::clicked, this, &TMonthlyStatusForm::BCalculateClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TMonthlyStatusForm::BCalculateClick() {
  // With no account chosen nothing happens, even if the handler is called directly.
  if (account_->currentIndex() < 0) return;
  working_->setVisible(true);
  // repaint() draws the label at once, because the calculation runs on the GUI thread and no paint
  // events are handled until it returns.
  working_->repaint();
  const auto s = CalculateMonthlyStatus(dm_, account_->currentText(), today_);
  working_->setVisible(false);
  // With no result the fields keep their earlier contents; the working label has already been
  // hidden above.
  if (!s) return;
  const StatementPeriods& p = s->periods;
  statementDate_->setText("The statement date for this account is " + DateToShortText(p.statementDate));
  previousPeriod_->setText(Period(p.previousFrom, p.previousTo));
  currentPeriod_->setText(Period(p.currentFrom, p.currentTo));
  prevIn_->setText(MoneyToLocaleText(s->totals.previousIn));
  prevOut_->setText(MoneyToLocaleText(s->totals.previousOut));
  currIn_->setText(MoneyToLocaleText(s->totals.currentIn));
  currOut_->setText(MoneyToLocaleText(s->totals.currentOut));
}

}  // namespace lark::reports
