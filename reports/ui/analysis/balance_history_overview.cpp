/*
 * Shows three pie charts of today's balances by investment group, one per tab: the savings groups,
 * the debt groups, and all six together. CalculateBalanceOverview supplies the group totals once
 * per FormActivate, and GroupPie turns a chosen list of groups into a pie. A label under each pie
 * gives its total, and a note lists the accounts totalled apart whenever there are any.
 */
#include "reports/ui/analysis/balance_history_overview.h"

#include <QChart>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/src/analysis/balance_history.h"
#include "reports/ui/analysis/chart_view.h"

namespace lark::reports {

using namespace ui;

namespace {

// One group to show in a pie: the slice's title and the index into both the overview's groups and
// InvestGroups().
struct OverviewSlice {
  QString title;
  int group;
};

// A pie of the groups given. Debts are negative balances: a slice shows the
// size of a balance, its label the balance itself and its share.
QChart* GroupPie(TChartView* view, const BalanceOverview& o, const std::vector<OverviewSlice>& slices) {
  auto* chart = new QChart();
  auto* pie = new QPieSeries();
  Money whole;
  // whole adds up the sizes of the balances, so debts add to savings instead of cancelling them.
  // Savings of 300 and a debt of -100 give 400, and the debt slice reads -100 at 25.0%.
  for (const OverviewSlice& s : slices) whole += o.groups[s.group] < Money() ? -o.groups[s.group] : o.groups[s.group];
  for (const OverviewSlice& s : slices) {
    const Money m = o.groups[s.group];
    const Money size = m < Money() ? -m : m;
    // A zero group gets no slice. If every group is zero, no slice is made, and the division below
    // never runs with whole at zero.
    if (size.IsZero()) continue;
    const double share = double(size.raw()) / double(whole.raw());
    QPieSlice* slice = pie->append(s.title + " " + ChartAmount(m) + " (" + QString::number(share * 100, 'f', 1) + "%)",
                                   size.ToStored());
    slice->setColor(Rgb(InvestGroups()[s.group].rgb));
    slice->setLabelVisible(true);
  }
  pie->setPieSize(0.6);
  chart->addSeries(pie);
  view->SetSliceTips(pie);
  // Each slice carries its own label, so the legend would only repeat them.
  chart->legend()->hide();
  return chart;
}

// Adds a tab holding a chart view above a label, hands the label back through `label`, and returns
// the view.
TChartView* PieOn(QTabWidget* tabs, const char* name, const QString& title, const char* chartName, QLabel** label,
                  const char* labelName) {
  auto* page = new QWidget(tabs);
  page->setObjectName(name);
  tabs->addTab(page, title);
  auto* layout = new QVBoxLayout(page);
  auto* view = new TChartView(page, chartName);
  layout->addWidget(view, 1);
  *label = MakeLabel(page, labelName);
  layout->addWidget(*label);
  return view;
}

}  // namespace

TBalanceOverviewForm::TBalanceOverviewForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("BalanceOverviewForm");
  setWindowTitle("Balance Overview");
  resize(720, 520);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Balance Overview Analysis"));
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  savings_ = PieOn(pages_, "TabSavings", "Savings Analysis", "ChartSavings", &lSavings_, "LSavings");
  debts_ = PieOn(pages_, "TabDebts", "Debts Analysis", "ChartDebts", &lDebts_, "LDebts");
  overall_ = PieOn(pages_, "TabOverall", "Savings v Debts Analysis", "ChartOverall", &lOverall_, "LOverall");
  outer->addWidget(pages_, 1);
  outer->addWidget(MakeLabel(this, "LabSign", kOwedLegend));
  apart_ = MakeLabel(this, "LabApart");
  apart_->setWordWrap(true);
  outer->addWidget(apart_);
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {close});
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The pies are drawn once, through RunHandler, while the dialog is built.
  RunHandler([this] { FormActivate(); });
}

void TBalanceOverviewForm::FormActivate() {
  // Each call starts back on the savings tab.
  pages_->setCurrentIndex(0);
  const BalanceOverview o = CalculateBalanceOverview(dm_);
  savings_->SetChart(GroupPie(savings_, o,
                              {{"Short Term", kSavingsShort}, {"Medium Term", kSavingsMedium}, {"Long Term", kSavingsLong}}));
  lSavings_->setText("Total Savings  " + BalanceText(o.savings));
  debts_->SetChart(
      GroupPie(debts_, o, {{"Short Term", kDebtsShort}, {"Medium Term", kDebtsMedium}, {"Long Term", kDebtsLong}}));
  lDebts_->setText("Total Debts  " + BalanceText(o.debts));
  std::vector<OverviewSlice> all;
  // The overall pie runs from long-term savings to long-term debts, and each slice uses its
  // group's own slice title.
  for (int g : {kSavingsLong, kSavingsMedium, kSavingsShort, kDebtsShort, kDebtsMedium, kDebtsLong})
    all.push_back({InvestGroups()[g].sliceTitle, g});
  overall_->SetChart(GroupPie(overall_, o, all));
  lOverall_->setText("Overall Balance  " + BalanceText(o.overall));
  apart_->setText(ApartNote(o.apart));
  // The note line shows only when some accounts are totalled apart.
  apart_->setVisible(!o.apart.empty());
}

}  // namespace lark::reports
