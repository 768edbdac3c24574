/*
 * Shows a financial year's totals per cost code group, and one group's cost codes, each as a pair
 * of spending and income pies on two tabs. A year change redraws the overview, refills the group
 * list and redraws the drill-down, in that order. The sort box redraws only the overview; choosing
 * a group redraws only the drill-down. Each redraw builds a new chart with SplitPieChart and hands
 * it to TChartView::SetChart, which deletes the chart it replaces.
 */
#include "reports/ui/analysis/cost_code_analysis.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/analysis_years.h"
#include "reports/src/analysis/cost_code_analysis.h"
#include "reports/src/analysis/cost_code_summary.h"
#include "reports/ui/analysis/chart_view.h"

namespace lark::reports {

using namespace ui;

namespace {

// Spending on the left, income on the right: two pies of positive slices.
QChart* SplitPieChart(TChartView* view, const std::vector<NamedTotal>& totals) {
  const PieHalves halves = SplitPie(totals);
  auto* chart = new QChart();
  // Each slice carries its own label, so the legend would only repeat them.
  chart->legend()->hide();
  // With both halves present, spending sits at 0.3 and income at 0.72, each at size 0.4; a lone
  // half is centred at 0.5 with size 0.6.
  const bool both = !halves.spending.empty() && !halves.income.empty();
  struct Half {
    const std::vector<PieSlice>* slices;
    const char* name;
    double x;
  };
  const Half parts[2] = {{&halves.spending, "Spending", both ? 0.3 : 0.5}, {&halves.income, "Income", 0.72}};
  QStringList titles;
  for (const Half& h : parts) {
    // An empty half gets no series, so empty totals give a chart with no pies and an empty title.
    if (h.slices->empty()) continue;
    titles << h.name;
    auto* pie = new QPieSeries();
    pie->setName(h.name);
    // Income's 0.72 applies only beside spending; alone it is centred.
    pie->setHorizontalPosition(h.slices == &halves.income && !both ? 0.5 : h.x);
    pie->setPieSize(both ? 0.4 : 0.6);
    for (const PieSlice& s : *h.slices) {
      QPieSlice* slice = pie->append(s.label(), s.amount.ToStored());
      slice->setLabelVisible(true);
    }
    chart->addSeries(pie);
    // Tips are wired to the view that will show this chart, so its hover handlers reach that
    // view's tooltip.
    view->SetSliceTips(pie);
  }
  // With one half, the title is that half's name; with none, joining the empty list gives an empty
  // title.
  chart->setTitle(both ? "Spending (left) and Income (right)" : titles.join(QString()));
  return chart;
}

}  // namespace

TCCAnalysisForm1::TCCAnalysisForm1(data::TDM& dm, TDateTime today, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("CCAnalysisForm1");
  setWindowTitle("Cost Code Analysis");
  resize(820, 560);
  auto* outer = new QVBoxLayout(this);
  years_ = MakeList(this, "CBFinYear");
  outer->addWidget(years_);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  auto* overviewPage = new QWidget(pages_);
  overviewPage->setObjectName("TabGroupOverview");
  pages_->addTab(overviewPage, "Group Overview");
  auto* overviewLayout = new QVBoxLayout(overviewPage);
  overview_ = new TChartView(overviewPage, "ChartGroupOverview");
  overviewLayout->addWidget(overview_, 1);
  altSort_ = MakeCheck(overviewPage, "CBAltSort", "Sort by Amount");
  overviewLayout->addWidget(altSort_);
  auto* drillPage = new QWidget(pages_);
  drillPage->setObjectName("TabGroupDrillDown");
  pages_->addTab(drillPage, "Group Drill Down");
  auto* drillLayout = new QVBoxLayout(drillPage);
  drillLayout->addWidget(MakeLabel(drillPage, "LabDrillDown", "Select Group to view"));
  groups_ = MakeList(drillPage, "CBDrillDown");
  drillLayout->addWidget(groups_);
  drillDown_ = new TChartView(drillPage, "ChartDrillDown");
  drillLayout->addWidget(drillDown_, 1);
  outer->addWidget(pages_, 1);
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {close});

  const std::vector<QString> years = SummaryYears(dm);
  for (const QString& y : years) years_->addItem(y);
  years_->setCurrentIndex(ChooseYear(years, ledger::FinYearOf(dm, today)));
  // Handlers are connected only after the list is filled and the year chosen, so filling does not
  // trigger a redraw; RunHandler then runs the first one.
  ConnectHandler(years_, &QComboBox::currentIndexChanged, this, &TCCAnalysisForm1::CBFinYearChange);
  ConnectHandler(altSort_, &QCheckBox::toggled, this, &TCCAnalysisForm1::CBAltSortClick);
  // `activated` fires only on a user's choice, not on setCurrentIndex in UpdateDrillDownList,
  // which is why a year change calls CBDrillDownChange itself.
  ConnectHandler(groups_, &QComboBox::activated, this, &TCCAnalysisForm1::CBDrillDownChange);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  RunHandler([this] { CBFinYearChange(); });
}

// The group list must be refilled before the drill-down is drawn, because the drill-down reads the
// list's current group.
void TCCAnalysisForm1::CBFinYearChange() {
  RefreshTables();
  UpdateDrillDownList();
  CBDrillDownChange();
}

void TCCAnalysisForm1::CBAltSortClick() { RefreshTables(); }

void TCCAnalysisForm1::RefreshTables() {
  // With no year selected the totals are empty and a blank chart replaces the old one.
  const std::vector<NamedTotal> totals =
      years_->currentIndex() < 0 ? std::vector<NamedTotal>{}
                                 : GroupTotals(dm_, years_->currentText(), altSort_->isChecked());
  overview_->SetChart(SplitPieChart(overview_, totals));
}

void TCCAnalysisForm1::UpdateDrillDownList() {
  groups_->clear();
  if (years_->currentIndex() < 0) return;
  QStringList names;
  // The list uses the totals in their default order (alternate sort off) and then sorts the names
  // case-insensitively, so the checkbox does not change it.
  for (const NamedTotal& g : GroupTotals(dm_, years_->currentText(), false)) names << g.name;
  names.sort(Qt::CaseInsensitive);
  groups_->addItems(names);
  // Selects the first group, or nothing when the year has no groups, which leaves the drill-down
  // blank.
  groups_->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TCCAnalysisForm1::CBDrillDownChange() {
  const std::vector<NamedTotal> codes =
      groups_->currentIndex() < 0 ? std::vector<NamedTotal>{}
                                  : GroupCostCodes(dm_, years_->currentText(), groups_->currentText());
  drillDown_->SetChart(SplitPieChart(drillDown_, codes));
}

}  // namespace lark::reports
