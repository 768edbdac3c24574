// "Delete Account": deletes a closed account and every row that refers to
// it, with a progress bar over the stages.
#pragma once

#include <QDialog>

#include "ledger/src/accounts/account_deleting.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

class TDelAccForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDelAccForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr);

  void BDeleteClick();

 private:
  AccountDeleting rules_;
  QComboBox* accName_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* deleting_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace lark::ledger
