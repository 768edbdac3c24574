// "Close Account": closes an active account whose balance is 0.00.
#pragma once

#include <QDialog>

#include "ledger/src/accounts/account_closing.h"

class QComboBox;

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

class TAccFindCloseForm : public QDialog {
  Q_OBJECT
 public:
  TAccFindCloseForm(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent = nullptr);

  void BCloseAccountClick();

 private:
  AccountClosing rules_;
  QComboBox* accName_ = nullptr;
};

}  // namespace lark::ledger
