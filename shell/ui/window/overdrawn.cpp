/*
 * Builds a read-only dialog listing the accounts that shell::OverdrawnAccounts returns for the
 * data module, one table row per account, with the account's name and its balance formatted in the
 * account's currency. The list is fetched once, in the constructor, so the table shows the state
 * at construction and is never refreshed. RowCount reports how many rows were filled, and OK only
 * accepts the dialog.
 */
#include "shell/ui/window/overdrawn.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/widget_factory.h"
#include "shell/src/window/overdrawn.h"

namespace lark {

ToverdrawnwarningForm::ToverdrawnwarningForm(data::TDM& dm, QWidget* parent) : QDialog(parent) {
  setObjectName("overdrawnwarningForm");
  setWindowTitle("Overdrawn Warnings");
  auto* l = new QVBoxLayout(this);
  l->addWidget(ui::MakeLabel(this, "Label1", "The following accounts are overdrawn"));
  const auto rows = shell::OverdrawnAccounts(dm);
  // A first narrow column, as a row-marker column would be.
  grid_ = new QTableWidget(int(rows.size()), 3, this);
  grid_->setObjectName("StringGrid1");
  grid_->setHorizontalHeaderLabels({"", "Account Name", "Balance"});
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setFixedHeight(20);
  // Column 0 is given no items and kept 5 pixels wide, so only columns 1 and 2 carry data.
  grid_->setColumnWidth(0, 5);
  grid_->setColumnWidth(1, 220);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Row r takes the r-th account; with no overdrawn accounts the table has zero rows but still
  // shows its headers.
  for (int r = 0; r < int(rows.size()); ++r) {
    grid_->setItem(r, 1, new QTableWidgetItem(rows[r].name));
    grid_->setItem(r, 2, new QTableWidgetItem(MoneyToDisplayText(rows[r].balance, rows[r].currency)));
  }
  l->addWidget(grid_);
  QPushButton* ok = ui::MakeButton(this, "BOK", "OK");
  ok->setDefault(true);
  ConnectHandler(ok, &QPushButton::clicked, this, [this] { accept(); });
  l->addWidget(ok, 0, Qt::AlignRight);
  resize(420, 260);
}

// Equals the number of accounts found at construction, since no row is added or removed
// afterwards.
int ToverdrawnwarningForm::RowCount() const { return grid_->rowCount(); }

}  // namespace lark
