// "Display Automatic Transactions by Account" (TAutoFindByAcForm): the
// credits, debits and transfers of one account in three read-only grids,
// live ones only unless "Show Expired" is ticked.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "data/src/table_handle.h"
#include "ledger/src/automatic/auto_overview.h"

class QCheckBox;
class QComboBox;
class QTableView;

namespace lark::data {
class TDM;
class Tdc;
class TblTableModel;
}  // namespace lark::data

namespace lark::ledger {

class TAutoFindByAcForm : public QDialog {
  Q_OBJECT
 public:
  TAutoFindByAcForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr);
  ~TAutoFindByAcForm() override;

  void FormCreate();
  void AccNameChange();
  void CBShowExpiredClick();
  void UpdateGrids();
  void GridTidy();
  void FormDestroy();

 private:
  struct Grid {
    std::unique_ptr<data::TableHandle> table;
    data::TblTableModel* model = nullptr;
    QTableView* view = nullptr;
  };
  data::TDM& dm_;
  data::Tdc& dc_;
  QComboBox* accName_ = nullptr;
  QCheckBox* showExpired_ = nullptr;
  std::array<Grid, 3> grids_;
  bool destroyed_ = false;
};

}  // namespace lark::ledger
