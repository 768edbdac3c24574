// "Delete a Currency" (TDeleteCurrencyForm) over CurrencyUpkeep: only the
// currencies that are not built in are offered.
#pragma once

#include <QDialog>

#include "ledger/src/currency/currency_upkeep.h"

class QComboBox;

namespace lark::ledger {

class TDeleteCurrencyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDeleteCurrencyForm(data::TDM& dm, QWidget* parent = nullptr);

  // Fills the list, nothing selected; runs when the window is first shown.
  void FormActivate();
  void BDeleteClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  CurrencyUpkeep rules_;
  QComboBox* currency_ = nullptr;
  bool activated_ = false;
};

}  // namespace lark::ledger
