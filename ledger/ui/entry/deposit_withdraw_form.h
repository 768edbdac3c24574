// "Deposit Funds" (TDepositForm) and "Withdraw" (TWithdrawForm): one window
// class with a direction over DepositWithdrawForm.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "ledger/src/entry/deposit_withdraw_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::ledger {

class MoneyEntryWindow : public QDialog {
  Q_OBJECT
 public:
  // `watch` may be null (no balance watch to keep current).
  MoneyEntryWindow(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, EntryDirection direction, QWidget* parent);

  void FormCreate();
  void AccNameSelect();
  void AmountExit();
  void TranDateExit();
  void payeeExit();
  void OkButton1Click();
  // Reloads the cost codes for the financial year of `date`.
  void RefreshCostCodes(TDateTime date);

  // The windows opened along the way; replaceable so that tests need no
  // modal loop.
  std::function<bool(const EnteredTransaction&, const std::vector<data::TransactionRow>&)> similarWindow;
  std::function<void(const QString&)> reportWindow;

 protected:
  data::Tdc& dc_;  // the friendly names and short codes
  DepositWithdrawForm rules_;
  QComboBox* accName_ = nullptr;
  QLabel* bank_ = nullptr;
  QLabel* foreignWarning_ = nullptr;
  QLabel* moneyType_ = nullptr;
  QComboBox* tranType_ = nullptr;
  QLineEdit* payee_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* tranDate_ = nullptr;
  QComboBox* costCode_ = nullptr;
  QLineEdit* chequeNum_ = nullptr;      // withdrawal only
  QLabel* processing_ = nullptr;        // withdrawal only
  QPushButton* findCardNum_ = nullptr;  // withdrawal only
};

class TDepositForm : public MoneyEntryWindow {
  Q_OBJECT
 public:
  TDepositForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);
};

class TWithdrawForm : public MoneyEntryWindow {
  Q_OBJECT
 public:
  TWithdrawForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent = nullptr);

  // The card search: the Name of the account found, empty when the search
  // failed, nothing when it was cancelled. Setting it enables
  // "Find by Card Number".
  using CardSearch = std::function<std::optional<QString>()>;
  void SetCardSearch(CardSearch search);
  void BFindCardNumClick();
  void FormDestroy() {}

 private:
  CardSearch cardSearch_;
};

}  // namespace lark::ledger
