// "Cost Code Management" (TCostCodeEditForm): the cost codes of one
// financial year in a read-only grid, with the buttons that add, rename or
// merge, delete, regroup and retarget the current cost code, create the next
// financial year and delete the latest one. Four actions take their input
// from the "Cost Code Edit" dialog. Closing rebuilds the cost code cache.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "common/src/datetime.h"
#include "data/src/table_handle.h"
#include "ledger/src/costcodes/cost_code_management.h"

class QComboBox;
class QLabel;
class QTableView;

namespace lark::data {
class Tdc;
class TblTableModel;
}  // namespace lark::data

namespace lark::ledger {

class TCCEditDialogForm;

class TCostCodeEditForm : public QDialog {
  Q_OBJECT
 public:
  // `dc` holds the cost code cache rebuilt on closing.
  TCostCodeEditForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent = nullptr);
  ~TCostCodeEditForm() override;

  void FormCreate();
  void RefreshFinYear();
  void RefreshGrid(const QString& year);
  void CBFinYearChange();
  void GridTidy();
  void BNewCCClick();
  void BRenameCCClick();
  void BDeleteCCClick();
  void BChangeGroupClick();
  void BChangeTargetClick();
  void BCreateNewYearClick();
  void BDelLatestFinYearClick();
  void BCloseClick();
  void FormDestroy();

  // The year shown and the grid's current cost code (empty when none).
  QString SelectedYear() const;
  QString CurrentCostCode() const;

  // Shows the edit dialog modally and returns its result; tests replace it.
  std::function<int(TCCEditDialogForm&)> runDialog;

 private:
  void SetStatus(const QString& text);
  void SelectYear(const QString& year);

  data::TDM& dm_;
  data::Tdc& dc_;
  CostCodeManagement rules_;
  std::unique_ptr<data::TableHandle> table_;
  data::TblTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QComboBox* finYear_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* finYears_ = nullptr;
  bool destroyed_ = false;
};

}  // namespace lark::ledger
