// The one table model behind every grid bound to a table: rows of an open
// engine dataset in its current order and filter, columns named by field.
// Money shows in the locale's format with two decimals and thousands
// grouped (negative amounts in red; an editor gets the plain amount), yes/no
// fields as "Yes" and "No", dates in the short date format, text converted
// from Windows-1252. Editable columns write
// through to the table (edit, set, post) on the row's record.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "engine/tbl.h"

class QTableView;

namespace lark::data {

// How a grid shows a yes/no field.
inline constexpr char kYesText[] = "Yes";
inline constexpr char kNoText[] = "No";

struct GridColumn {
  QString field;
  QString title;
  int widthPercent = 0;  // of the grid's width less a scroll bar; 0 leaves it
  bool editable = false;
};

class TblTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // data() for this role gives the most characters a text column stores
  // (nothing for other columns); the grid's editor takes no more.
  static constexpr int kMaxLengthRole = Qt::UserRole + 1;

  // The dataset is not owned and must stay open while the model shows it.
  TblTableModel(engine::TTblDataset& dataset, std::vector<GridColumn> columns, QObject* parent = nullptr);

  // Reads the rows again from the dataset (after changes made elsewhere);
  // the dataset's cursor goes back to the row it was on.
  void Reload();
  // Puts the dataset's cursor on the row; false for a row that is gone.
  bool GotoRow(int row);
  engine::TTblDataset& Dataset() { return ds_; }
  const std::vector<GridColumn>& Columns() const { return cols_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Shown text of a field of the dataset's current record.
  static QString FieldText(engine::TTblField& f);

 private:
  struct Cell {
    QString text;
    QString edit;  // the editor's text where it differs (money: no grouping)
    bool negative = false;
    bool money = false;
  };
  Cell Read(engine::TTblField& f) const;
  void ReadRow(std::vector<Cell>& out);

  engine::TTblDataset& ds_;
  std::vector<GridColumn> cols_;
  std::vector<engine::TBookmark> rows_;
  std::vector<std::vector<Cell>> cells_;
  std::vector<int> maxLength_;  // per column; 0 for a column that is not text
};

// Sets the column widths of a grid from the model's whole-percent widths, each
// at least as wide as its header and contents, and sets them again whenever
// the grid is resized (a grid on a page that is not yet shown has no real
// width when its window is built) or its rows are read again. The grid's
// editors take no more characters than a column stores, and its window keeps
// the size its user gives it.
void ApplyColumnWidths(QTableView* view, const std::vector<GridColumn>& columns);

}  // namespace lark::data
