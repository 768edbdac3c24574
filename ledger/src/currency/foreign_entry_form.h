// The foreign entry forms' rules ("Foreign Currency deposit" TForDepositForm
// and "Foreign Currency Withdrawal" TForWithdrawForm): the lists with their
// defaults, the checks of OK in their order with their boxes, and the
// pending row in TForTransact. Nothing is posted here: balances and cost
// code totals change only when the row is posted in home currency.
#pragma once

#include <QString>

#include "ledger/src/entry/deposit_withdraw_form.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

// The form's fields as typed or chosen; an empty text is "nothing chosen".
struct ForeignEntryInput {
  QString account;  // display name
  QString tranType;
  QString details;
  QString costCode;
  QString currency;
  QString amountText;
  QString dateText;
};

// A checked entry, as it is stored.
struct ForeignEntry {
  QString acName;  // the account's Name
  QString tranType;
  QString details;
  QString costCode;
  QString currency;
  Money amount;
  TDateTime date = 0;
};

class ForeignEntryForm {
 public:
  ForeignEntryForm(data::TDM& dm, data::Tdc& dc, EntryDirection direction, TDateTime today,
                   PostingEngine::Clock now = SystemNow);

  bool IsDeposit() const { return direction_ == EntryDirection::Deposit; }

  // Active accounts by display name, the "defaultac" account selected.
  Choices Accounts() const { return AccountChoices(dm_, dc_); }
  Choices TranTypes() const { return TranTypeChoices(dm_, direction_); }
  // Every currency, sorted, "defaultcur" selected when it is not empty.
  Choices Currencies() const;
  AccountFacts Account(const QString& merged) const { return FactsOfChoice(dm_, dc_, merged); }
  // The cost codes of the date's financial year; `remembered` stays when it
  // is there, else "[none]" (deposit) or the default cost code (withdrawal).
  Choices CostCodes(TDateTime date, const QString& remembered) const;
  QString TodayText() const;

  // OK: the checks in order with their boxes, then the pending row. No box
  // follows a stored row.
  EntryResult Ok(const ForeignEntryInput& in);
  // Stores a checked entry as a pending row; false, after the error box
  // "Error: Account balance not found", when there is no such account.
  bool Record(const ForeignEntry& entry);
  // The PostStamp of the row stored by the last successful Ok.
  TDateTime LastStamp() const { return lastStamp_; }

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  EntryDirection direction_;
  TDateTime today_;
  PostingEngine::Clock now_;
  TDateTime lastStamp_ = 0;
};

}  // namespace lark::ledger
