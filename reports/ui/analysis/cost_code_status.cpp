/*
 * Lists each cost code of a financial year with its year target, actual, monthly figure and twelve
 * month columns. The month columns are ordered from the financial year's start month, and flagged
 * cells are shown in red. A year change rebuilds the grid from StatusRows and keeps those rows in
 * `rows_`, which both the clipboard copy and the drill-down read. A double click turns the cell
 * into a DrillDownRequest, fills the kStateChk table with FillDrillDown and shows a TStatementForm
 * over it through `showStatement`.
 */
#include "reports/ui/analysis/cost_code_status.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/analysis_years.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/ui/statement/statement.h"

namespace lark::reports {

using namespace ui;

namespace {

// Items lack ItemIsEditable, so cells can be selected but never edited; amounts are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number, bool red) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (red) item->setForeground(QColor(Qt::red));
  return item;
}

}  // namespace

TCCStatusForm::TCCStatusForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc) {
  setObjectName("CCStatusForm");
  setWindowTitle("Cost Code Status");
  resize(980, 520);
  showStatement = [](TStatementForm& f) { f.exec(); };
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHint",
                             "Double click a cell to drill down for actual transactions for that month. For entire "
                             "year double click costcode target cell "));
  years_ = MakeList(this, "getyear");
  outer->addWidget(years_);
  grid_ = new QTableWidget(this);
  grid_->setObjectName("CostCodeGrid");
  grid_->setToolTip("Double Click totals for more details ");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  // `months_` holds calendar month numbers (1–12) in column order; headers, cell lookup and the
  // drill-down month all follow it.
  months_ = StatusMonthColumns(ledger::FinStartMonth(dm));
  QStringList titles = {"Name", "Year Target", "Year Actual", "Monthly"};
  for (int m : months_) titles << ledger::numtosmonth(m);
  grid_->setColumnCount(titles.size());
  grid_->setHorizontalHeaderLabels(titles);
  outer->addWidget(grid_, 1);
  working_ = MakeLabel(this, "LabWorking", "- Working -");
  working_->setVisible(false);
  outer->addWidget(working_);
  auto* copy = MakeButton(this, "Button1", "Copy to Clipboard");
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {copy, close});

  const std::vector<QString> years = StatusYears(dm);
  for (const QString& y : years) years_->addItem(y);
  years_->setCurrentIndex(ChooseYear(years, ledger::FinYearOf(dm, today)));
  ConnectHandler(years_, &QComboBox::currentIndexChanged, this, &TCCStatusForm::getyearChange);
  ConnectHandler(grid_, &QTableWidget::cellDoubleClicked, this,
                 [this](int row, int column) { CostCodeGridDblClick(row, column); });
  ConnectHandler(copy, &QPushButton::clicked, this, &TCCStatusForm::Button1Click);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  RunHandler([this] { getyearChange(); });
}

void TCCStatusForm::getyearChange() {
  // With no year selected the rows are empty and the grid is cleared.
  rows_ = years_->currentIndex() < 0 ? std::vector<StatusRow>{} : StatusRows(dm_, years_->currentText());
  grid_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const data::CostCodeYear& c = rows_[r].code;
    grid_->setItem(r, 0, Cell(c.name, false, false));
    grid_->setItem(r, 1, Cell(MoneyToDisplayText(c.yearTarget), true, false));
    grid_->setItem(r, 2, Cell(MoneyToDisplayText(c.yearActual), true, rows_[r].yearActualRed));
    grid_->setItem(r, 3, Cell(MoneyToDisplayText(c.monthly), true, false));
    for (int k = 0; k < 12; ++k) {
      // `months_` is 1-based while the month totals and red flags are 0-based by calendar month:
      // months_[0] = 4 puts c.months[3] in column 4.
      const int m = months_[k] - 1;
      grid_->setItem(r, 4 + k, Cell(MoneyToDisplayText(c.months[m]), true, rows_[r].monthRed[m]));
    }
  }
  grid_->resizeColumnsToContents();
}

void TCCStatusForm::CostCodeGridDblClick(int row, int column) {
  // Row indices outside `rows_` are ignored.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // A month column gives that column's calendar month; a double click on any of the first four
  // columns gives 0, which asks for the whole year.
  DrillDownRequest request{rows_[row].code.name, years_->currentText(), column >= 4 ? months_[column - 4] : 0};
  working_->setVisible(true);
  // The work below runs without returning to the event loop, so the label is painted now or it
  // would never show.
  working_->repaint();
  engine::TTblTable& chk = dc_.Table(kStateChk);
  // Closing through a destructor covers every return path. Because `f` is declared later, it is
  // destroyed before the table is closed.
  struct Closer {
    engine::TTblTable& t;
    ~Closer() { t.Close(); }
  } closer{chk};
  const DrillDownOutcome out = FillDrillDown(dm_, chk, request);
  working_->setVisible(false);
  // On failure the error is shown and no statement opens; the table is still closed.
  if (!out.ok()) {
    ErrorBox(out.error);
    return;
  }
  TStatementForm f(chk, this);
  f.SetTitle(out.title);
  f.SetBalances({}, {});
  f.HideColumn(TStatementForm::kCostCode);
  // Its rows come from many accounts: no one balance runs through them.
  f.HideColumn(TStatementForm::kBalance);
  f.GridTidy();
  // `f` lives on this stack, so whatever `showStatement` does with it must finish before it
  // returns.
  showStatement(f);
}

void TCCStatusForm::Button1Click() {
  // Copies the rows last shown, not a fresh reading.
  QApplication::clipboard()->setText(StatusClipboardText(rows_));
  InfoBox("Data Copied to Clipboard");
}

}  // namespace lark::reports
