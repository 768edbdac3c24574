/*
 * Shows the balance forecast dialog. The user picks an account, and a click runs CalculateForecast
 * for it from the dialog's day, then fills a four-week table with both forecasts and redraws a
 * line chart of them. Choosing an account only refreshes the current balance line; the table and
 * chart change only when a calculation succeeds. Names picked in the list are turned into account
 * names through FriendlyNames before any lookup.
 */
#include "reports/ui/analysis/balance_forecast.h"

#include <QChart>
#include <algorithm>
#include <QComboBox>
#include <QCategoryAxis>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/friendly_names.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/ui/analysis/chart_view.h"

namespace lark::reports {

using namespace ui;

// The date labels are fixed here from today_ and are not redrawn by a later calculation.
TBalanceForecastForm::TBalanceForecastForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), today_(DateOf(today)) {
  setObjectName("BalanceForecastForm");
  setWindowTitle("Balance Forecast");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabTitle", "28 Day forecast of Account Balance"));
  outer->addWidget(MakeLabel(this, "LabF1", "Forecast 1 is based on average of last 3 months transactions"));
  outer->addWidget(
      MakeLabel(this, "LabF2", "Forecast 2 is based on transactions that took place in month ahead last year"));
  account_ = MakeList(this, "AccName");
  const FriendlyNames::AccountList list = FriendlyNames::AccountListWithDefault(dm, dc);
  account_->addItems(list.mergedNames);
  account_->setCurrentIndex(list.defaultIndex);
  balance_ = MakeLabel(this, "LabBalance");
  auto* top = new QHBoxLayout();
  top->addWidget(account_);
  top->addWidget(balance_, 1);
  outer->addLayout(top);

  auto* grid = new QGridLayout();
  for (int col = 0; col < 4; ++col) {
    grid->addWidget(MakeLabel(this, "LabHead1", "Forecast 1"), 0, col * 3 + 1);
    grid->addWidget(MakeLabel(this, "LabHead2", "Forecast 2"), 0, col * 3 + 2);
  }
  for (int k = 0; k < kForecastDays; ++k) {
    // Day k sits in week column k / 7 and row k % 7 + 1, because row 0 holds the headers, and each
    // week takes three grid columns. Day 9 lands in week 1, row 3, with its date at grid column 3
    // and its forecasts at 4 and 5.
    const int col = k / 7, row = k % 7 + 1;
    const QByteArray n = QByteArray::number(k);
    grid->addWidget(MakeLabel(this, "LabDate" + n, DateToShortText(today_ + k)), row, col * 3);
    forecast1_[k] = MakeLabel(this, "LabForecast1_" + n);
    forecast2_[k] = MakeLabel(this, "LabForecast2_" + n);
    forecast1_[k]->setAlignment(Qt::AlignRight);
    forecast2_[k]->setAlignment(Qt::AlignRight);
    grid->addWidget(forecast1_[k], row, col * 3 + 1);
    grid->addWidget(forecast2_[k], row, col * 3 + 2);
  }
  outer->addLayout(grid);
  chart_ = new TChartView(this, "ChartForecast");
  outer->addWidget(chart_, 1);
  outer->addWidget(MakeLabel(this, "LabNote",
                             "Note: You need a minimum of 3 months of transactions for meaningful Forecast 1 and "
                             "previous years transactions for Forecast 2"));
  working_ = MakeLabel(this, "LabWorking", "- Calculating Forecast -");
  working_->setVisible(false);
  outer->addWidget(working_);
  auto* calculate = MakeButton(this, "BForecast", "Calculate Forecast");
  calculate->setDefault(true);
  close_ = MakeButton(this, "BClose", "Close");
  AddButtonRow(outer, {calculate, close_});
  ConnectHandler(calculate, &QPushButton::clicked, this, &TBalanceForecastForm::BForecastClick);
  ConnectHandler(account_, &QComboBox::activated, this, &TBalanceForecastForm::AccNameChange);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  // Fills the balance line for the default account before the dialog is shown.
  AccNameChange();
}

void TBalanceForecastForm::AccNameChange() {
  balance_->clear();
  // With no selection, or with a name no account matches, the balance line stays blank.
  if (account_->currentIndex() < 0) return;
  if (const auto a = data::FindAccountByName(dm_, FriendlyNames::AccountOfChoice(dc_, account_->currentText())))
    balance_->setText("Current Balance is " + MoneyToDisplayText(a->balance));
}

void TBalanceForecastForm::BForecastClick() {
  // An empty name is passed on when nothing is selected, and any error it brings is shown below.
  const QString name =
      account_->currentIndex() < 0 ? QString() : FriendlyNames::AccountOfChoice(dc_, account_->currentText());
  working_->setVisible(true);
  close_->setEnabled(false);
  // The calculation runs on this thread, so the label is painted now; otherwise it would not
  // appear until the work ended. Close stays disabled for that time.
  working_->repaint();
  const ForecastOutcome f = CalculateForecast(dm_, name, today_);
  working_->setVisible(false);
  close_->setEnabled(true);
  // On failure the table, the balance line and the chart keep their earlier values.
  if (!f.ok()) {
    WarningBox(f.error);
    return;
  }
  balance_->setText("Current Balance is " + MoneyToDisplayText(f.balance));
  for (int k = 0; k < kForecastDays; ++k) {
    forecast1_[k]->setText(MoneyToDisplayText(f.days[k].forecast1));
    forecast2_[k]->setText(MoneyToDisplayText(f.days[k].forecast2));
  }
  DrawChart(f);
}

void TBalanceForecastForm::DrawChart(const ForecastOutcome& f) {
  auto* chart = new QChart();
  chart->setTitle("28 Day forecast of Account Balance");
  // x is the day's place in the 28 days, labelled with the date once a week.
  auto* axisX = new QCategoryAxis();
  axisX->setRange(0, kForecastDays - 1);
  axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Puts a label on every seventh day from day 0, each naming that day's date from the outcome.
  for (int k = 0; k < kForecastDays; k += 7) axisX->append(DateToShortText(f.days[k].date), k);
  auto* axisY = new QValueAxis();
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  const char* titles[2] = {"Forecast 1", "Forecast 2"};
  const uint32_t colours[2] = {0x0000FF, 0x008000};
  // The range starts at the current balance, so the axis also covers it when both forecasts stay
  // above or below it.
  Money low = f.balance, high = f.balance;
  for (int s = 0; s < 2; ++s) {
    auto* series = new QLineSeries();
    series->setName(titles[s]);
    QPen pen(Rgb(colours[s]));
    pen.setWidth(3);
    series->setPen(pen);
    std::map<int, QString> tips;
    for (int k = 0; k < kForecastDays; ++k) {
      const Money m = s == 0 ? f.days[k].forecast1 : f.days[k].forecast2;
      low = std::min(low, m);
      high = std::max(high, m);
      series->append(k, m.ToStored());
      // Tips are keyed by the day's index, the same x value as its point.
      tips[k] = QString(titles[s]) + "  " + DateToShortText(f.days[k].date) + "  " + ChartAmount(m);
    }
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    chart_->SetPointTips(series, tips);
  }
  // A flat forecast still gets an axis with room above and below.
  const double margin = std::max(1.0, (high - low).ToStored() * 0.05);
  // For example, forecasts spanning 200 stored units get 10 of room above and below, and any span
  // under 20 gets the floor of 1.
  ApplyNiceAxis(axisY, low.ToStored() - margin, high.ToStored() + margin);
  chart_->SetChart(chart);
}

}  // namespace lark::reports
