// "Cost Code Edit" (TCCEditDialogForm): the input of four actions of cost
// code management, one panel per mode ("New", "Rename", "Group",
// "Amount"). The caller sets the mode, the year, the caption and the shown
// values; "Save" runs the mode's checks and closes with OK when they pass.
// After a rename the mode reads "RenameClear" or "RenameMerge".
#pragma once

#include <QDialog>

#include "ledger/src/costcodes/cost_code_management.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace lark::ledger {

class TCCEditDialogForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCCEditDialogForm(const CostCodeManagement& rules, QWidget* parent = nullptr);

  // Sets EdMode and EdFinYear and shows the mode's panel only.
  void SetMode(const QString& mode, const QString& year);
  QString Mode() const;

  void FormActivate();
  void BsaveClick();
  void EdNewMonthlyExit();
  void EdNewYearlyChange();
  void EdNewYearlyExit();
  void EdAmountNewMonthlyExit();
  void EdAmountNewYearlyExit();

  // The panels' fields, filled and read by the caller.
  QLineEdit* EdnewCostCode = nullptr;
  QComboBox* CBNewCostCodeGroup = nullptr;
  QLineEdit* EdNewMonthly = nullptr;
  QLineEdit* EdNewYearly = nullptr;
  QLineEdit* EdRenameOld = nullptr;
  QLineEdit* EdRenameNew = nullptr;
  QLineEdit* EdGroupCostCode = nullptr;
  QLineEdit* EdGroupOldName = nullptr;
  QComboBox* CBGroupNewName = nullptr;
  QLineEdit* EdAmountOldMonthly = nullptr;
  QLineEdit* EdAmountOldYearly = nullptr;
  QLineEdit* EdAmountNewMonthly = nullptr;
  QLineEdit* EdAmountNewYearly = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Leaving an amount field: the other field follows, or the warning and red.
  void FillOther(QLineEdit* from, QLineEdit* to, bool fromMonthly);
  void Focus(CCEditField field, bool red);

  const CostCodeManagement& rules_;
  QLineEdit* mode_ = nullptr;
  QLineEdit* finYear_ = nullptr;
  QWidget* panNew_ = nullptr;
  QWidget* panRename_ = nullptr;
  QWidget* panGroup_ = nullptr;
  QWidget* panAmount_ = nullptr;
};

}  // namespace lark::ledger
