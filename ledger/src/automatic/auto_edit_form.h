// The rules of the three instruction edit forms (TAutoCredEditForm,
// TAutoDebtEditForm, TAutoTranEditForm), one class with the kind as
// parameter: browsing the table in AcCode order, what the form shows for the
// current instruction, the edit mode with save and cancel, stop and restart,
// delete, and the jump to an instruction chosen in the finder.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "common/src/datetime.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/automatic/auto_new_form.h"
#include "ledger/src/entry/entry_form_common.h"

namespace lark::ledger {

// What the form shows for the current instruction.
struct AutoEditView {
  QString details;
  QString account;    // Name of AcCode, "Error" when there is none
  QString toAccount;  // transfers
  QString startText, stopText, nextText;
  QString period;
  QString amountText;
  QString dayText;  // monthly only
  bool showDay = false;
  QString state;       // "Active", "Stopped" or "Closed"
  QString stopButton;  // "Stop Transaction" or "Start Transaction"
  bool continuous = false;  // "Continuous Transaction", stop date disabled
  Choices costCodes;        // credits and debits
  bool costCodeRed = false;  // the instruction's cost code is not in its year
  bool atFirst = true, atLast = true;
};

// What the edit mode lets the user change.
struct AutoEditInput {
  QString stopText;
  QString amountText;
  QString dayText;
  QString costCode;
};

class AutoEditForm {
 public:
  AutoEditForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, TDateTime today);

  const AutoKindInfo& Kind() const { return info_; }
  // Reads the table again and stays on the instruction shown, if it is
  // still there.
  void Reload();
  bool Empty() const { return stamps_.empty(); }
  int Count() const { return static_cast<int>(stamps_.size()); }
  int Position() const { return pos_; }

  AutoEditView View() const;
  const AutoInstruction& Current() const { return current_; }
  void Previous();
  void Next();

  // The finder: every instruction's details in table order, and the jump to
  // the first one whose details equal `text` without regard to case (the
  // first row when none does, as a failed look-up leaves the table).
  QStringList FinderEntries() const;
  void GotoDetails(const QString& text);
  void GotoPosition(int pos);
  // The instruction with `postStamp`; false (the position kept) when none.
  bool GotoStamp(TDateTime postStamp);

  // Edit mode.
  bool Editing() const { return editing_; }
  void BeginEdit();
  // The stop button: the state it switches to ("Stop Transaction" stops;
  // "Start Transaction" restarts unless the stop date has been reached).
  AutoResult ToggleStop(const QString& stopText);
  // The pending Expired value while editing.
  const QString& PendingExpired() const { return pending_.expired; }
  AutoResult Save(const AutoEditInput& in);
  void CancelEdit();
  // Asks "Delete - Are you sure?"; true when the instruction was deleted.
  bool Delete();

 private:
  void Load();

  data::TDM& dm_;
  data::Tdc& dc_;
  const AutoKindInfo& info_;
  TDateTime today_;
  std::vector<TDateTime> stamps_;  // PostStamp of every row, in AcCode order
  std::vector<QString> details_;
  int pos_ = 0;
  AutoInstruction current_;
  AutoInstruction pending_;
  bool editing_ = false;
};

}  // namespace lark::ledger
