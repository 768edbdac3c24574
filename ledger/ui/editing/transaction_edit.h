// "Transaction Edit/Delete" (TTransactionEditForm): a day's transactions in
// a read-only grid and the buttons that change or delete the current one,
// over TransactionEdit.
#pragma once

#include <QDialog>

#include "ledger/src/editing/transaction_edit.h"

class QDateEdit;
class QPushButton;
class QTableView;

namespace lark::data {
class TDM;
class Tdc;
class TblTableModel;
}  // namespace lark::data

namespace lark::ledger {

class TTransactionEditForm : public QDialog {
  Q_OBJECT
 public:
  // `watch` may be null (no balance watch to keep current).
  TTransactionEditForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);
  ~TTransactionEditForm() override;

  void FormCreate();
  void FormDestroy();
  void CloseButClick();
  void DateTimePicker1Change();
  void TranGridCellClick();
  void ChangeDateButClick();
  void ChangeACButClick();
  void ChangeTypeButClick();
  void ChangeCheqNumButClick();
  void ChangeDetsButClick();
  void CostCodeButClick();
  void ChangeAmountbutClick();
  void DelButClick();
  // Shows the day `day` with the transaction stamped `postStamp` current
  // (opened from a list that names the transaction).
  void ShowTransaction(TDateTime day, TDateTime postStamp);

  // The small dialogs; replaceable so that tests need no modal loop.
  TransactionEditDialogs dialogs;

 private:
  // The grid's current row as a bookmark; nothing without one.
  std::optional<engine::TBookmark> CurrentRow();
  // Reads the day again and applies the enable rules.
  void Refresh();
  // Empty day: grid and change buttons off. A transfer row: the buttons
  // that do not apply to transfers off.
  void ApplyEnableRules();
  template <class Action>
  void Act(Action action);

  TransactionEdit rules_;
  QDateEdit* picker_ = nullptr;
  QTableView* grid_ = nullptr;
  data::TblTableModel* model_ = nullptr;
  QPushButton* changeDate_ = nullptr;
  QPushButton* changeAC_ = nullptr;
  QPushButton* changeType_ = nullptr;
  QPushButton* changeCheqNum_ = nullptr;
  QPushButton* changeDets_ = nullptr;
  QPushButton* costCode_ = nullptr;
  QPushButton* changeAmount_ = nullptr;
  QPushButton* del_ = nullptr;
  bool destroyed_ = false;
};

}  // namespace lark::ledger
