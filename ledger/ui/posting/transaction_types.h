// "Modify Transaction Types": adds and deletes the transaction types that
// the program does not supply itself.
#pragma once

#include <QDialog>

#include "ledger/src/posting/transaction_types.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace lark::data {
class TDM;
}

namespace lark::ledger {

class TTranTypeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTranTypeForm(data::TDM& dm, QWidget* parent = nullptr);

  void BAddTypeClick();
  void BDeleteTypeClick();
  void LBTypesClick();

 private:
  TransactionTypes rules_;
  std::vector<TranTypeEntry> types_;
  QListWidget* list_ = nullptr;
  QLineEdit* inOut_ = nullptr;
  QLineEdit* newType_ = nullptr;
  QComboBox* newInOut_ = nullptr;
};

}  // namespace lark::ledger
