// "Post Foreign Transactions" (TPostForTranForm) over ForeignPosting: the
// current pending row shown read-only with Next and Previous, and the group
// GroupPost in which it is posted in home currency.
#pragma once

#include <QDialog>
#include <functional>

#include "ledger/src/currency/foreign_posting.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::ledger {

class TPostForTranForm : public QDialog {
  Q_OBJECT
 public:
  // `watch` may be null (no balance watch to keep current). The main window
  // opens it only while TForTransact has rows.
  TPostForTranForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);

  void FormCreate();
  void NextClick();
  void PreviousClick();
  void PostButClick();
  void DeleteButClick();
  void CloseButClick();
  void HomeAmountExit();
  void EdActualDateExit();
  void PostPostButClick();
  void PostCancelButClick();

  // The report after a posting; replaceable so that tests need no modal loop.
  std::function<void(const QString&)> reportWindow;

 private:
  // The current row and the navigation buttons.
  void ShowRow();
  // Back to the navigation: the group hidden, HomeAmount "0.00".
  void LeaveGroup();
  void FillCostCodes(TDateTime date, const QString& remembered);
  void After(const PendingOutcome& o);

  ForeignPosting rules_;
  QGroupBox* navigation_ = nullptr;
  QLabel* accName_ = nullptr;
  QLabel* details_ = nullptr;
  QLabel* tranDate_ = nullptr;
  QLabel* tranType_ = nullptr;
  QLabel* costCode_ = nullptr;
  QLabel* currency_ = nullptr;
  QLabel* deposWith_ = nullptr;
  QLabel* amount_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* postBut_ = nullptr;
  QPushButton* deleteBut_ = nullptr;
  QPushButton* closeBut_ = nullptr;
  QGroupBox* groupPost_ = nullptr;
  QLineEdit* homeAmount_ = nullptr;
  QLineEdit* actualDate_ = nullptr;
  QComboBox* cbCostCode_ = nullptr;
};

}  // namespace lark::ledger
