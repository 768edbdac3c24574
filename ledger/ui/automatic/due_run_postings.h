// "Posted Since Last Run": what the due processing of the last start-up
// posted, one row per posting with the instruction it came from, totals per
// account, and from a row the instruction's edit window or the transaction's
// edit window. Shown after a start that posted anything, and from the menu.
#pragma once

#include <QDialog>
#include <functional>

#include "ledger/src/automatic/due_run_postings.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace lark::ledger {

class TDueRunPostingsForm : public QDialog {
  Q_OBJECT
 public:
  TDueRunPostingsForm(DueRunList list, bool canEditTransactions, QWidget* parent = nullptr);

  // The buttons act on the current row; both do nothing without one.
  void BOpenInstructionClick();
  void BEditTransactionClick();

  // What the buttons open; the caller plugs in the windows.
  std::function<void(const DuePosting&)> openInstruction;
  std::function<void(const DuePosting&)> openTransaction;

  const DueRunList& List() const { return list_; }

 private:
  const DuePosting* Current() const;
  void ApplyEnableRules();

  DueRunList list_;
  bool canEditTransactions_ = false;
  QTableWidget* grid_ = nullptr;
  QTableWidget* totals_ = nullptr;
  QPushButton* openInstruction_ = nullptr;
  QPushButton* editTransaction_ = nullptr;
};

}  // namespace lark::ledger
