// Reconciling an account: its transactions not yet seen on a bank statement
// copied into TStateChk, the reconciled balance over the marks the user
// sets there, and the marks written back to TTransact.
#pragma once

#include <QString>

#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

inline constexpr char kTransactionsNotFound[] = "Error in StateChk - Transactions not found";
inline constexpr char kReconciled[] = "Account Transactions Reconciled";

struct ReconcileLoad {
  QString error;  // empty on success
  Money balance;  // the account's balance
  bool ok() const { return error.isEmpty(); }
};

// Empties `stateChk` and fills it with the account's rows marked "n"; the
// table is left open.
ReconcileLoad LoadReconciliation(data::TDM& dm, engine::TTblTable& stateChk, const QString& account);

// A typed "Y" or "N" becomes "y" or "n"; anything else stays as typed.
QString NormalisedMark(const QString& mark);

struct RecTotals {
  Money reconciled;   // the balance less every row still marked "n" or "N"
  Money toReconcile;  // balance - reconciled
};
RecTotals CalcRecBalance(engine::TTblTable& stateChk, Money balance);

// Against the closing balance of the bank's statement: what is still to
// find among the rows (zero once the ticked rows agree with the bank).
struct ClosingCheck {
  QString error;  // the closing balance could not be read
  bool given = false;
  Money difference;  // closing - reconciled
};
// `closingText` as the user typed it (empty when not given).
ClosingCheck CheckAgainstClosing(const QString& closingText, const RecTotals& totals);

// Before saving: a closing balance that differs from the reconciled balance
// asks "The difference is X. Save anyway?" (false on No); one that is not an
// amount is named in a warning (false). True when saving may go on.
bool ConfirmSaveAgainstClosing(const QString& closingText, const RecTotals& totals);

// Writes the (normalised) mark of every row back to its transaction, found
// by AcCode, PostStamp and AcTot among those still marked "n". When any row
// has no transaction nothing is written and the error is returned.
QString SaveReconciliation(data::TDM& dm, engine::TTblTable& stateChk);

// The reconciliation window's work on TStateChk, which stays open for the
// window's grid until this ends.
class Reconciliation {
 public:
  Reconciliation(data::TDM& dm, engine::TTblTable& stateChk) : dm_(dm), chk_(stateChk) {}
  ~Reconciliation();
  Reconciliation(const Reconciliation&) = delete;
  Reconciliation& operator=(const Reconciliation&) = delete;

  ReconcileLoad Load(const QString& account);
  engine::TTblTable& Rows() { return chk_; }
  Money Balance() const { return balance_; }
  // Stores the mark typed into the current row as NormalisedMark gives it;
  // true when that changed the row.
  bool NormaliseCurrentMark();
  // Ticks the current row, or unticks it when it is ticked ("y" or "Y").
  void ToggleCurrentMark();
  RecTotals Totals() { return CalcRecBalance(chk_, balance_); }
  // SaveReconciliation: the error, or empty once the marks are written.
  QString Save() { return SaveReconciliation(dm_, chk_); }
  // ConfirmSaveAgainstClosing over the current marks.
  bool ConfirmSave(const QString& closingText) { return ConfirmSaveAgainstClosing(closingText, Totals()); }

 private:
  data::TDM& dm_;
  engine::TTblTable& chk_;
  Money balance_;
};

}  // namespace lark::reports
