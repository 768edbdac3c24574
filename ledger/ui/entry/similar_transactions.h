// "Similar Transations Warning": the transactions like the one being entered
// and that one itself, with "Proceed with Transaction" (accept) or "Cancel".
#pragma once

#include <QDialog>
#include <vector>

#include "ledger/src/entry/similar_transactions.h"

class QTableWidget;

namespace lark::ledger {

class TSimTranDispForm : public QDialog {
  Q_OBJECT
 public:
  TSimTranDispForm(const EnteredTransaction& entering, const std::vector<data::TransactionRow>& similar,
                   QWidget* parent = nullptr);

  // Whether the user chose to go on with the posting.
  static bool Proceed(const EnteredTransaction& entering, const std::vector<data::TransactionRow>& similar,
                      QWidget* parent = nullptr);
};

}  // namespace lark::ledger
