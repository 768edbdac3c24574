// "Cost Code Groups" (TCostCodeGroupForm): the groups in a read-only grid,
// "Add" with an edit panel whose "Save" checks and appends the name, and
// "Delete" of the grid's current group after a plain question.
#pragma once

#include <QDialog>
#include <memory>

#include "data/src/table_handle.h"
#include "ledger/src/costcodes/cost_code_groups.h"

class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace lark::data {
class TblTableModel;
}

namespace lark::ledger {

class TCostCodeGroupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCostCodeGroupForm(data::TDM& dm, QWidget* parent = nullptr);
  ~TCostCodeGroupForm() override;

  void FormCreate();
  void BAddClick();
  void BDeleteClick();
  void BSaveClick();
  void BCancelClick();
  void FormClose();

  // The grid's current group; empty when there is none.
  QString CurrentGroup() const;

 private:
  void ShowPanel(bool on);
  void Reload();

  data::TDM& dm_;
  CostCodeGroups rules_;
  std::unique_ptr<data::TableHandle> table_;
  data::TblTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QWidget* panel_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  bool closed_ = false;
};

}  // namespace lark::ledger
