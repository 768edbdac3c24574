// "Change Transaction Date" (TTransactionEdit4Form): a date picker preset to
// the transaction's date, "Change Date" and "Cancel".
#pragma once

#include <QDialog>
#include <optional>

#include "common/src/datetime.h"

class QDateEdit;

namespace lark::ledger {

class TTransactionEdit4Form : public QDialog {
  Q_OBJECT
 public:
  TTransactionEdit4Form(TDateTime current, QWidget* parent = nullptr);

  TDateTime Picked() const;

  // The dialog run modally; nothing when cancelled.
  static std::optional<TDateTime> Ask(QWidget* parent, TDateTime current);

 private:
  QDateEdit* date_ = nullptr;
};

}  // namespace lark::ledger
