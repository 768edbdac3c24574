// Pieces the cost code windows share: a read-only grid that selects whole
// rows, and the first column's text of its current row (the first row when
// none is current), which names what the window's buttons act on.
#pragma once

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace lark::ledger::costcode_ui {

inline QTableView* MakeGrid(QWidget* parent, const char* name) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  return grid;
}

// Empty when the grid has no rows.
inline QString CurrentKey(const QTableView* grid) {
  const QAbstractItemModel* model = grid->model();
  if (!model) return {};
  const QModelIndex at = grid->currentIndex();
  const int row = at.isValid() ? at.row() : 0;
  if (row >= model->rowCount()) return {};
  return model->index(row, 0).data().toString();
}

}  // namespace lark::ledger::costcode_ui
