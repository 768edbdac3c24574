/*
 * Shows a chosen year's income, outgoing and change per month, plus a total row, in a fixed grid
 * of labels. The labels are built once and keep their initial texts until Calculate is pressed.
 * calcbutClick then fills them from CalculateFinancialSummary, colours each change cell and shows
 * a note for the summary's `apart` entries. Changing the year alone recalculates nothing.
 */
#include "reports/ui/analysis/financial_summary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/analysis_years.h"
#include "reports/src/analysis/financial_summary.h"

namespace lark::reports {

using namespace ui;

namespace {

// Value cells start at "0.00", right-aligned and at least 90 pixels wide, so the columns line up
// before any calculation.
QLabel* Value(QWidget* parent, const QByteArray& name) {
  QLabel* l = MakeLabel(parent, name.constData(), "0.00");
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setAutoFillBackground(true);
  l->setMinimumWidth(90);
  return l;
}

void SetChange(QLabel* label, Money change) {
  label->setText(MoneyToDisplayText(change));
  // Red below zero, green above, white for none.
  const char* colour = change < Money() ? "#FF0000" : change > Money() ? "#00C000" : "#FFFFFF";
  label->setStyleSheet(QString("background-color: %1;").arg(colour));
}

}  // namespace

THealthCheckForm::THealthCheckForm(data::TDM& dm, TDateTime today, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("HealthCheckForm");
  setWindowTitle("Financial Summary");
  // CustomizeWindowHint with only WindowTitleHint keeps a title bar without the default window
  // buttons, leaving the Close button to close the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Financial Summary"));
  auto* top = new QHBoxLayout();
  top->addWidget(MakeLabel(this, "LabYear", "Year"));
  years_ = MakeList(this, "yearbox");
  top->addWidget(years_, 1);
  outer->addLayout(top);
  auto* grid = new QGridLayout();
  grid->addWidget(MakeLabel(this, "LabIncome", "Income"), 0, 1);
  grid->addWidget(MakeLabel(this, "LabOutgoing", "Outgoing"), 0, 2);
  grid->addWidget(MakeLabel(this, "LabChange", "Change"), 0, 3);
  const std::array<QString, 12> initial = InitialSummaryMonths();
  // Thirteen rows: 0–11 are months, named "LabMonth1" to "LabMonth12", and 12 is "Total". Grid
  // rows are offset by one because row 0 holds the headings.
  for (int r = 0; r < 13; ++r) {
    const QByteArray n = r < 12 ? QByteArray::number(r + 1) : QByteArray("Total");
    months_[r] = MakeLabel(this, "LabMonth" + n, r < 12 ? initial[r] : QString("Total"));
    income_[r] = Value(this, "LabIncome" + n);
    outgoing_[r] = Value(this, "LabOutgoing" + n);
    change_[r] = Value(this, "LabChange" + n);
    grid->addWidget(months_[r], r + 1, 0);
    grid->addWidget(income_[r], r + 1, 1);
    grid->addWidget(outgoing_[r], r + 1, 2);
    grid->addWidget(change_[r], r + 1, 3);
  }
  outer->addLayout(grid);
  apart_ = MakeLabel(this, "LabApart");
  apart_->setWordWrap(true);
  apart_->setVisible(false);
  outer->addWidget(apart_);
  auto* calc = MakeButton(this, "calcbut", "Calculate");
  calc->setDefault(true);
  auto* close = MakeButton(this, "BClose", "Close");
  AddButtonRow(outer, {calc, close});

  // Today's year, or the latest when today's has none yet.
  const std::vector<QString> years = FinancialSummaryYears(dm);
  QStringList sorted;
  for (const QString& y : years) sorted << y;
  // Years are sorted as text before ChooseYear picks today's year or a fallback from the sorted
  // list.
  sorted.sort();
  years_->addItems(sorted);
  years_->setCurrentIndex(ChooseYear({sorted.begin(), sorted.end()}, ledger::FinYearOf(dm, today)));
  // With no years the button is disabled, and calcbutClick also returns early with no selection.
  calc->setEnabled(years_->count() > 0);
  ConnectHandler(calc, &QPushButton::clicked, this, &THealthCheckForm::calcbutClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void THealthCheckForm::calcbutClick() {
  if (years_->currentIndex() < 0) return;
  const FinancialSummary s = CalculateFinancialSummary(dm_, years_->currentText());
  for (int r = 0; r < 12; ++r) {
    // Month names are replaced by the summary's own row names.
    months_[r]->setText(s.rows[r].name);
    income_[r]->setText(MoneyToDisplayText(s.rows[r].income));
    outgoing_[r]->setText(MoneyToDisplayText(s.rows[r].outgoing));
    SetChange(change_[r], s.rows[r].change);
  }
  // Index 12 is the total row.
  income_[12]->setText(MoneyToDisplayText(s.income));
  outgoing_[12]->setText(MoneyToDisplayText(s.outgoing));
  SetChange(change_[12], s.change);
  apart_->setText(SummaryApartNote(s.apart));
  // The note is hidden when the summary has no `apart` entries.
  apart_->setVisible(!s.apart.empty());
}

}  // namespace lark::reports
