// "Open Account": a new active account with its details, warnings and
// reminders.
#pragma once

#include <QDialog>

#include "ledger/src/accounts/account_opening.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

class AccountDetailsPanel;

class Taccnewform : public QDialog {
  Q_OBJECT
 public:
  Taccnewform(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent = nullptr);

  void OKButtonClick();
  // "Home Currency" / "Foreign Currency": the currency list shows for the latter.
  void HomeCurrencyChange();
  // Leaving the name field.
  void AccountNameExit();

 private:
  AccountOpening rules_;
  QLineEdit* name_ = nullptr;
  QComboBox* homeCurrency_ = nullptr;
  QLabel* currencyLabel_ = nullptr;
  QComboBox* currency_ = nullptr;
  QLineEdit* opening_ = nullptr;
  AccountDetailsPanel* details_ = nullptr;
};

}  // namespace lark::ledger
