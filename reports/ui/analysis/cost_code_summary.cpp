/*
 * Shows each cost code of a chosen financial year with its annual target, actual spend and amount
 * left, in a read-only grid. Every text change of the year box rebuilds the grid from SummaryRows
 * and keeps the rows in `rows_`. The clipboard copy is made from those rows.
 */
#include "reports/ui/analysis/cost_code_summary.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/analysis_years.h"

namespace lark::reports {

using namespace ui;

TCCSummaryForm::TCCSummaryForm(data::TDM& dm, TDateTime today, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("CCSummaryForm");
  setWindowTitle("Cost Code Summary");
  resize(620, 480);
  auto* outer = new QVBoxLayout(this);
  years_ = MakeList(this, "CBFinYear");
  // The year box takes typed text, but NoInsert never adds it to the list.
  years_->setEditable(true);
  years_->setInsertPolicy(QComboBox::NoInsert);
  outer->addWidget(years_);
  grid_ = new QTableWidget(this);
  grid_->setObjectName("DBGrid1");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->setColumnCount(4);
  grid_->setHorizontalHeaderLabels({"Name", "Annual Target", "Actual Spend", "Amount Left"});
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  outer->addWidget(grid_, 1);
  auto* copy = MakeButton(this, "copytoclipbut", "Copy to Clipboard");
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  AddButtonRow(outer, {copy, close});

  const std::vector<QString> years = SummaryYears(dm);
  for (const QString& y : years) years_->addItem(y);
  years_->setCurrentIndex(ChooseYear(years, ledger::FinYearOf(dm, today)));
  // Listening to text rather than index makes typed text rebuild the grid on every change, not
  // only picks from the list.
  ConnectHandler(years_, &QComboBox::currentTextChanged, this, &TCCSummaryForm::CBFinYearChange);
  ConnectHandler(copy, &QPushButton::clicked, this, &TCCSummaryForm::copytoclipbutClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  RunHandler([this] { CBFinYearChange(); });
}

void TCCSummaryForm::CBFinYearChange() {
  // A typed label that is no year shows no rows.
  rows_ = years_->currentText().isEmpty() ? std::vector<SummaryRow>{} : SummaryRows(dm_, years_->currentText());
  grid_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const SummaryRow& s = rows_[r];
    const QString texts[4] = {s.name, MoneyToDisplayText(s.yearTarget), MoneyToDisplayText(s.yearActual),
                              MoneyToDisplayText(s.yearLeft)};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      // The name stays left-aligned; the three amounts are right-aligned.
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Red applies to every cell of the row, not only the amount that went over.
      if (s.red()) item->setForeground(QColor(Qt::red));
      grid_->setItem(r, c, item);
    }
  }
}

void TCCSummaryForm::copytoclipbutClick() {
  // Copies the rows last shown, matching the grid.
  QApplication::clipboard()->setText(SummaryClipboardText(rows_));
  InfoBox("Data Copied to Clipboard");
}

}  // namespace lark::reports
