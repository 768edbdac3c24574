/*
 * "Search by Card Number": Fill takes the matches CardMatches returns for the typed text and lists
 * name and card number in a read-only table with row selection. The matches are kept in rows_ so a
 * table row maps back to a name. A search, a click or a double click copies the chosen name into
 * the hidden ResultName edit, which Select needs to be non-empty. A double click also accepts at
 * once. The constructor calls Fill before anything is typed, so the list is filled with the
 * matches for empty text.
 */
#include "reports/ui/search/tran_search_card.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "reports/src/search/tran_search.h"

namespace lark::reports {

using namespace ui;

TCardSearchForm::TCardSearchForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("CardSearchForm");
  setWindowTitle("Search by Card Number");
  auto* outer = new QVBoxLayout(this);
  cardnum_ = MakeEdit(this, "cardnum");
  cardnum_->setToolTip("Type in the first part of the  card number and then click search");
  auto* search = MakeButton(this, "searchbutton", "Search");
  search->setDefault(true);  // Return after the number searches
  auto* top = new QHBoxLayout();
  top->addWidget(cardnum_, 1);
  top->addWidget(search);
  outer->addLayout(top);
  grid_ = new QTableWidget(0, 2, this);
  grid_->setObjectName("DBGrid1");
  grid_->setHorizontalHeaderLabels({"Account Name", "Card Number"});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  outer->addWidget(grid_, 1);
  ResultName = MakeEdit(this, "ResultName");
  ResultName->setVisible(false);
  const AcceptCancelButtons buttons =
      AddAcceptCancelRow(this, outer, {"selectbutton", "Select Account", "BCancel", "Cancel", false});
  auto* select = buttons.accept;
  Fill();
  ConnectHandler(search, &QPushButton::clicked, this, &TCardSearchForm::searchbuttonClick);
  ConnectHandler(select, &QPushButton::clicked, this, &TCardSearchForm::selectbuttonClick);
  ConnectHandler(grid_, &QTableWidget::cellClicked, this, [this](int r, int) { DBGrid1CellClick(r); });
  ConnectHandler(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { DBGrid1DblClick(r); });
}

void TCardSearchForm::Fill() {
  rows_ = CardMatches(dm_, cardnum_->text());
  // setRowCount drops rows past the new count, and setItem replaces the rest, with the table
  // owning the new items.
  grid_->setRowCount(static_cast<int>(rows_.size()));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    grid_->setItem(i, 0, new QTableWidgetItem(rows_[i].name));
    grid_->setItem(i, 1, new QTableWidgetItem(rows_[i].cardNum));
  }
}

void TCardSearchForm::searchbuttonClick() {
  Fill();
  // A search picks the first match, so Select works right away; no match clears ResultName, so
  // Select then warns.
  ResultName->setText(rows_.empty() ? QString() : rows_.front().name);
  if (!rows_.empty()) grid_->selectRow(0);
}

void TCardSearchForm::DBGrid1CellClick(int row) {
  // Rows outside rows_ are ignored and leave the earlier name.
  if (row >= 0 && row < static_cast<int>(rows_.size())) ResultName->setText(rows_[row].name);
}

void TCardSearchForm::DBGrid1DblClick(int row) {
  DBGrid1CellClick(row);
  // Accepts even when the row was out of range, keeping any earlier name.
  accept();
}

void TCardSearchForm::selectbuttonClick() {
  // An empty name means no search hit or click has chosen an account yet.
  if (ResultName->text().isEmpty()) {
    WarningBox("No Account Selected");
    return;
  }
  accept();
}

}  // namespace lark::reports
