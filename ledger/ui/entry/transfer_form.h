// "Transfer Between Accounts" (TTransferForm) over TransferForm.
#pragma once

#include <QDialog>

#include "ledger/src/entry/transfer_form.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace lark::ledger {

class TTransferForm : public QDialog {
  Q_OBJECT
 public:
  // `watch` may be null (no balance watch to keep current).
  TTransferForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);

  void FormCreate();
  void AccNameSelect();
  void toaccnameSelect();
  void AmountExit();
  void ConvertEditExit();
  void TranDateExit();
  void OkButton1Click();

 private:
  // Both sides and the conversion controls as the two lists now stand.
  void ShowLayout(bool setDetails);

  TransferForm rules_;
  QComboBox* accName_ = nullptr;
  QComboBox* toAccName_ = nullptr;
  QLabel* bank_ = nullptr;
  QLabel* toBank_ = nullptr;
  QLabel* foreignWarning_ = nullptr;
  QLabel* foreignWarningTo_ = nullptr;
  QLabel* fromCur_ = nullptr;
  QLabel* toCur_ = nullptr;
  QLabel* tranType_ = nullptr;
  QLabel* fastPay_ = nullptr;
  QLineEdit* payee_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* convertLabel_ = nullptr;
  QLineEdit* convert_ = nullptr;
  QLineEdit* tranDate_ = nullptr;
};

}  // namespace lark::ledger
