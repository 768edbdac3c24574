// "Foreign Currency deposit" (TForDepositForm) and "Foreign Currency
// Withdrawal" (TForWithdrawForm): one window class with a direction over
// ForeignEntryForm. OK stores a pending foreign transaction and closes.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "ledger/src/currency/foreign_entry_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::ledger {

class ForeignEntryWindow : public QDialog {
  Q_OBJECT
 public:
  ForeignEntryWindow(data::TDM& dm, data::Tdc& dc, EntryDirection direction, QWidget* parent);

  void FormCreate();
  void FormDestroy() {}
  void AccNameSelect();
  void AmountExit();
  void TranDateExit();
  void payeeExit();
  void OkButton1Click();
  // Reloads the cost codes for the financial year of `date`.
  void RefreshCostCodes(TDateTime date);

 protected:
  data::Tdc& dc_;  // the friendly names and short codes
  ForeignEntryForm rules_;
  QComboBox* accName_ = nullptr;
  QLabel* bank_ = nullptr;
  QLabel* foreignWarning_ = nullptr;
  QComboBox* tranType_ = nullptr;
  QComboBox* costCode_ = nullptr;
  QComboBox* currency_ = nullptr;
  QLineEdit* payee_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* tranDate_ = nullptr;
  QPushButton* findCardNum_ = nullptr;  // withdrawal only
};

class TForDepositForm : public ForeignEntryWindow {
  Q_OBJECT
 public:
  explicit TForDepositForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr);
};

class TForWithdrawForm : public ForeignEntryWindow {
  Q_OBJECT
 public:
  explicit TForWithdrawForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr);

  // The card search, as TWithdrawForm takes it: the Name of the account
  // found, empty when the search failed, nothing when it was cancelled.
  // Setting it enables "Find by Card Number".
  using CardSearch = std::function<std::optional<QString>()>;
  void SetCardSearch(CardSearch search);
  void Button1Click();

 private:
  CardSearch cardSearch_;
};

}  // namespace lark::ledger
