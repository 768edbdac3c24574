// "Reconcile Account": the account's transactions not yet seen on a bank
// statement, their "On Statement" marks, the reconciled balance and the
// saving of the marks.
#pragma once

#include <QDialog>

#include "reports/src/reconcile/reconciliation.h"

class QLineEdit;
class QTableView;

namespace lark::data {
class TDM;
class Tdc;
class TblTableModel;
}  // namespace lark::data

namespace lark::reports {

class TStateChkForm : public QDialog {
  Q_OBJECT
 public:
  TStateChkForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr);
  ~TStateChkForm() override;

  // The caller puts the account name here before ShowForm.
  QLineEdit* Acc_Nameedit = nullptr;

  // Loads the rows; false (after its error box) when the window must not open.
  bool ShowForm();
  void CalcRecBalance();
  void BReCalculateClick();
  void OkButtonClick();
  // A click on the mark or the space bar ticks or unticks the row.
  void ToggleRow(int row);

 private:
  void MarkTyped(int row);
  void ShowDifference();

  Reconciliation rec_;
  data::TblTableModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* balanceEdit_ = nullptr;
  QLineEdit* recEdit_ = nullptr;
  QLineEdit* toRecEdit_ = nullptr;
  QLineEdit* closingEdit_ = nullptr;
  QLineEdit* differenceEdit_ = nullptr;
  RecTotals totals_;
};

}  // namespace lark::reports
