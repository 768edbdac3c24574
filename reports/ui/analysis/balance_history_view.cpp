/*
 * Shows four tabs of balance history graphs: an overview line, stacked areas for savings and for
 * debts, and a line for one chosen account. A change of range, of account or of the
 * computed-months box redraws through OverviewGraph, SavingsGraph, DebtsGraph and AccountGraph,
 * always with the current months_ and that box's state. FormActivate draws all four pages, the
 * account page through CBAccNameChange. Snapshot months and months worked back from transactions
 * are told apart by colour, tip text and chart title, and each chart gets a dated name through
 * Name.
 */
#include "reports/ui/analysis/balance_history_view.h"

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QCategoryAxis>
#include <map>

#include "common/qt/handler.h"
#include "data/src/settings_db.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/src/analysis/balance_history.h"
#include "reports/ui/analysis/chart_view.h"

namespace lark::reports {

using namespace ui;

namespace {

// Colour of the points worked back from transactions, set against kHistoryBlue for the snapshots.
inline constexpr uint32_t kComputedGrey = 0xA0A0A0;

QWidget* Page(QTabWidget* tabs, const char* name, const QString& title) {
  auto* page = new QWidget(tabs);
  page->setObjectName(name);
  tabs->addTab(page, title);
  return page;
}

// Tip text for one point: its month label and its balance, marked when the point was worked back.
QString TipOf(const HistoryPoint& p) {
  return p.label + "  " + ChartAmount(p.balance) + (p.computed ? "  (computed)" : "");
}

}  // namespace

TBalanceHistoryViewForm::TBalanceHistoryViewForm(data::TDM& dm, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), today_(DateOf(today)) {
  setObjectName("BalanceHistoryViewForm");
  setWindowTitle("Balance History");
  resize(760, 520);
  auto* outer = new QVBoxLayout(this);
  // The range first: Tab reaches it before the pages.
  auto* top = new QHBoxLayout();
  top->addWidget(MakeLabel(this, "LabRange", "Show"));
  range_ = MakeList(this, "CBRange");
  top->addWidget(range_, 1);
  outer->addLayout(top);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  auto* overviewPage = Page(pages_, "TabOverview", "Overview");
  auto* savingsPage = Page(pages_, "TabSavings", "Savings History");
  auto* debtsPage = Page(pages_, "TabDebts", "Debts History");
  auto* accountPage = Page(pages_, "TabAccount", "Account History");
  overview_ = new TChartView(overviewPage, "ChartOverview");
  savings_ = new TChartView(savingsPage, "ChartSavings");
  debts_ = new TChartView(debtsPage, "ChartDebts");
  account_ = new TChartView(accountPage, "ChartAccount");
  (new QVBoxLayout(overviewPage))->addWidget(overview_);
  (new QVBoxLayout(savingsPage))->addWidget(savings_);
  (new QVBoxLayout(debtsPage))->addWidget(debts_);
  auto* accountLayout = new QVBoxLayout(accountPage);
  accounts_ = MakeList(accountPage, "CBAccName");
  accountLayout->addWidget(accounts_);
  accountLayout->addWidget(account_, 1);
  QWidget::setTabOrder(accounts_, account_);  // the list above the chart first
  outer->addWidget(pages_, 1);
  computed_ = MakeCheck(this, "CBComputed", "Show months before the first snapshot, worked back from the transactions");
  outer->addWidget(computed_);
  auto* apart = MakeLabel(this, "LabApart", HistoryApartNote(dm_));
  apart->setWordWrap(true);
  apart->setVisible(!apart->text().isEmpty());
  outer->addWidget(apart);
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {close});
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  // The active accounts, the default account chosen.
  accounts_->addItems(HistoryAccounts(dm_));
  // MatchFixedString compares without case. If the setting names no listed account, findText gives
  // -1 and the list starts with nothing chosen.
  accounts_->setCurrentIndex(accounts_->findText(settingsDB::GetText(dm_, "defaultac"), Qt::MatchFixedString));
  ConnectHandler(accounts_, &QComboBox::activated, this, &TBalanceHistoryViewForm::CBAccNameChange);
  ConnectHandler(computed_, &QCheckBox::toggled, this, &TBalanceHistoryViewForm::CBComputedClick);
  // The last twelve months first; longer ranges back to the first records.
  for (const HistoryRange& r : HistoryRanges(HistoryMonthsAvailable(dm_, today_), today_))
    range_->addItem(r.text, r.months);
  range_->setCurrentIndex(0);
  ConnectHandler(range_, &QComboBox::activated, this, &TBalanceHistoryViewForm::CBRangeChange);
  // Every page is drawn once during construction, through RunHandler, with the starting twelve
  // months.
  RunHandler([this] { FormActivate(); });
}

void TBalanceHistoryViewForm::FormActivate() {
  pages_->setCurrentIndex(0);
  // All the builders share months_ and the box's state, so every page covers the same range.
  DrawLine(overview_, OverviewGraph(dm_, today_, computed_->isChecked(), months_), true);
  Name(overview_, "Overview");
  CBAccNameChange();
  DrawStacked(savings_, SavingsGraph(dm_, today_, computed_->isChecked(), months_), true);
  Name(savings_, "Savings");
  DrawStacked(debts_, DebtsGraph(dm_, today_, computed_->isChecked(), months_), false);
  Name(debts_, "Debts");
}

void TBalanceHistoryViewForm::CBAccNameChange() {
  DrawLine(account_, AccountGraph(dm_, accounts_->currentText(), today_, computed_->isChecked(), months_), false);
  Name(account_, accounts_->currentText());
}

void TBalanceHistoryViewForm::CBRangeChange() {
  months_ = range_->currentData().toInt();
  // An item whose data is zero, negative or not a number falls back to kDefaultHistoryMonths.
  if (months_ <= 0) months_ = kDefaultHistoryMonths;
  // FormActivate switches to the first page, so the page in view is saved here and restored
  // afterwards.
  const int page = pages_->currentIndex();
  FormActivate();
  pages_->setCurrentIndex(page);
}

// "Balance History Overview 2026-06-15", or with the account's name.
void TBalanceHistoryViewForm::Name(TChartView* view, const QString& what) {
  const CivilDate d = DecodeDate(today_);
  // The year is padded to four digits and the month and day to two: year 987, month 6, day 5 gives
  // 0987-06-05.
  view->SetProposedName(QString("Balance History %1 %2-%3-%4")
                            .arg(what)
                            .arg(d.year, 4, 10, QChar('0'))
                            .arg(d.month, 2, 10, QChar('0'))
                            .arg(d.day, 2, 10, QChar('0')));
}

void TBalanceHistoryViewForm::CBComputedClick() {
  const int page = pages_->currentIndex();
  FormActivate();
  pages_->setCurrentIndex(page);
}

// One blue series of the snapshots; computed months, when shown, in a grey
// series of their own.
void TBalanceHistoryViewForm::DrawLine(TChartView* view, const LineGraph& g, bool area) {
  auto* chart = new QChart();
  chart->legend()->hide();
  std::vector<std::pair<int, QString>> labels;
  for (const HistoryPoint& p : g.points) labels.push_back({p.position, p.label});
  QCategoryAxis* axisX = MonthAxis(labels, months_);
  auto* axisY = new QValueAxis();
  ApplyNiceAxis(axisY, g.axisMin.ToStored(), g.axisMax.ToStored());
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  bool anyComputed = false;
  // Computed points are drawn first and the snapshots second, each set as its own series.
  for (bool computed : {true, false}) {
    auto* line = new QLineSeries();
    std::map<int, QString> tips;
    for (const HistoryPoint& p : g.points) {
      if (p.computed != computed) continue;
      line->append(p.position, p.balance.ToStored());
      tips[p.position] = TipOf(p);
    }
    // A set with no points is deleted, since it was never added to the chart. With no computed
    // months only the snapshot series is drawn.
    if (line->count() == 0) {
      delete line;
      continue;
    }
    // anyComputed turns true only for a non-empty computed set, so the title appears only when
    // grey points are drawn.
    anyComputed = anyComputed || computed;
    const QColor colour = Rgb(computed ? kComputedGrey : kHistoryBlue);
    QAbstractSeries* series = line;
    if (area) {
      // Filled down to zero.
      auto* zero = new QLineSeries();
      // The base line has one zero point under each point of the series, so the area spans exactly
      // the same x values.
      for (const QPointF& pt : line->points()) zero->append(pt.x(), 0);
      auto* a = new QAreaSeries(line, zero);
      a->setColor(colour);
      a->setBorderColor(colour);
      a->setPointsVisible(true);
      view->SetPointTips(a, tips);
      series = a;
    } else {
      QPen pen(colour);
      pen.setWidth(3);
      line->setPen(pen);
      line->setPointsVisible(true);
      view->SetPointTips(line, tips);
    }
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
  if (anyComputed) chart->setTitle("Months in grey are worked back from the transactions");
  view->SetChart(chart);
}

// The three series stacked, long term at the bottom: each area runs from
// the top of the ones below it; a month a group has no rows in adds nothing.
void TBalanceHistoryViewForm::DrawStacked(TChartView* view, const StackedGraph& g, bool minimumZero) {
  auto* chart = new QChart();
  std::map<int, QString> monthLabels;
  // map operator[] creates each month's array zero-filled, and that is where the zeros come from
  // for a group with no point in a month.
  std::map<int, std::array<double, 3>> values;
  for (int s = 0; s < 3; ++s)
    for (const HistoryPoint& p : g.series[s]) {
      monthLabels[p.position] = p.label;
      values[p.position][s] = p.balance.ToStored();
    }
  // The x labels are the union of the three series' months, in position order.
  std::vector<std::pair<int, QString>> labels(monthLabels.begin(), monthLabels.end());
  QCategoryAxis* axisX = MonthAxis(labels, months_);
  auto* axisY = new QValueAxis();
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // low and high start at zero, so the value axis always covers zero.
  double low = 0, high = 0;
  bool anyComputed = false;
  for (int s = 0; s < 3; ++s)
    for (const HistoryPoint& p : g.series[s]) anyComputed = anyComputed || p.computed;
  if (anyComputed) chart->setTitle("Months without a snapshot are worked back from the transactions");
  for (int s = 0; s < 3; ++s) {
    auto* upper = new QLineSeries();
    auto* lower = new QLineSeries();
    std::map<int, QString> tips;
    for (const auto& [pos, v] : values) {
      double below = 0;
      // The lower edge of series s is the sum of the series before it in that month. With values
      // 200, 50 and 30, the three bands run 0–200, 200–250 and 250–280.
      for (int t = 0; t < s; ++t) below += v[t];
      lower->append(pos, below);
      upper->append(pos, below + v[s]);
      low = std::min({low, below, below + v[s]});
      high = std::max({high, below, below + v[s]});
    }
    // Tips exist only for the months where this series has its own point, not for the zero-filled
    // ones.
    for (const HistoryPoint& p : g.series[s]) tips[p.position] = QString(g.titles[s]) + "  " + TipOf(p);
    auto* area = new QAreaSeries(upper, lower);
    area->setName(g.titles[s]);
    area->setColor(Rgb(g.colours[s]));
    area->setBorderColor(Rgb(g.colours[s]).darker(120));
    view->SetPointTips(area, tips);
    chart->addSeries(area);
    area->attachAxis(axisX);
    area->attachAxis(axisY);
  }
  // The savings axis starts at zero; otherwise both limits follow the data.
  const double room = std::max(1.0, (high - low) * 0.05);
  // With minimumZero the floor is 0 instead of low less the room. The top always gets the room,
  // which is at least 1.
  ApplyNiceAxis(axisY, minimumZero ? 0 : low - room, high + room);
  view->SetChart(chart);
}

}  // namespace lark::reports
