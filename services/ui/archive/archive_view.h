// "Archive View - Transactions": the archived transactions in date order in
// a read-only grid, filtered by account name, dates and cost code on
// request, and copied to the clipboard.
#pragma once

#include <QDialog>
#include <memory>

#include "common/src/datetime.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace lark {
namespace data {
class TDM;
}
namespace services {
class ArchiveView;
}

class ArchivedRowsModel;

class TArchiveViewForm : public QDialog {
  Q_OBJECT
 public:
  TArchiveViewForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);
  ~TArchiveViewForm() override;

  void BApplyFilterClick();
  void BClearFilterClick();
  void BExportClick();

  QTableView* Grid = nullptr;
  QLabel* LabYears = nullptr;
  QCheckBox* CBAccName = nullptr;
  QLineEdit* EdAccName = nullptr;
  QCheckBox* CBDates = nullptr;
  QDateEdit* DTFrom = nullptr;
  QLabel* LabAnd = nullptr;
  QDateEdit* DTto = nullptr;
  QCheckBox* CBCostCode = nullptr;
  QLineEdit* EdCostCode = nullptr;

 private:
  void ShowFilterControls();

  std::unique_ptr<services::ArchiveView> view_;
  ArchivedRowsModel* model_ = nullptr;
};

}  // namespace lark
