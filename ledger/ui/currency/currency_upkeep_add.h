// "Add Currency" (TAddCurrencyForm) over CurrencyUpkeep.
#pragma once

#include <QDialog>

#include "ledger/src/currency/currency_upkeep.h"

class QLineEdit;

namespace lark::ledger {

class TAddCurrencyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAddCurrencyForm(data::TDM& dm, QWidget* parent = nullptr);

  void BAddClick();

 private:
  // Built from the TDM the constructor receives; BAddClick hands it the typed currency.
  CurrencyUpkeep rules_;
  QLineEdit* currency_ = nullptr;
};

}  // namespace lark::ledger
