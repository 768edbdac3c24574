// The rules of the three new-instruction forms (TAutoCredNewForm,
// TAutoDebtNewForm, TAutoTranNewForm), one class with the kind as parameter:
// what the form shows for a chosen account, the field checks made when a
// field is left, and OK with its checks in order, the first due date and the
// new row.
#pragma once

#include <QString>

#include "common/src/datetime.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

// The fields the instruction forms' checks can name.
enum class AutoField { None, Account, ToAccount, Details, CostCode, StartDate, StopDate, DayOfMonth, Amount };

// The end of a button press: done, or stopped with the field to focus
// (marked red when `red`). The boxes have been shown by then.
struct AutoResult {
  bool done = false;
  AutoField field = AutoField::None;
  bool red = false;
  static AutoResult Done() { return {true, AutoField::None, false}; }
  static AutoResult Stop(AutoField f = AutoField::None, bool red = false) { return {false, f, red}; }
};

// What the form shows for one chosen account.
struct AutoAccountSide {
  AccountFacts facts;
  bool foreignWarning = false;  // "Foreign Currency Account"
  QString currency;             // trimmed CurrencyType; empty for home currency
};

struct AutoNewInput {
  QString account;    // display names; empty: nothing chosen
  QString toAccount;  // transfers only
  QString details;    // credits and debits
  QString costCode;   // credits and debits
  QString startText;
  QString stopText;
  bool continuous = false;
  QString period;
  QString dayText;
  QString amountText;
};

// Checks shared by the new and the edit forms. `strict` (the edit form)
// shows error boxes where the new form shows a warning and a plain message.
bool CheckDayOfMonth(const QString& text, bool strict);
// A stop date text read as a date; otherwise "Invalid Stop Date entered".
std::optional<TDateTime> ReadStopDate(const QString& text);

class AutoNewForm {
 public:
  AutoNewForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, TDateTime today, PostingEngine::Clock now = SystemNow);

  const AutoKindInfo& Kind() const { return info_; }
  Choices Accounts() const;
  AutoAccountSide Side(const QString& merged) const;
  // The cost codes of the financial year of `date`, keeping `shown` when it
  // is in the list; credits fall back on "[none]", debits on the default
  // cost code.
  Choices CostCodes(TDateTime date, const QString& shown) const;
  QString TodayText() const;

  // OK: the checks in order, the new row, the success box.
  AutoResult Ok(const AutoNewInput& in);
  const AutoInstruction& Created() const { return created_; }

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  const AutoKindInfo& info_;
  TDateTime today_;
  PostingEngine::Clock now_;
  AutoInstruction created_;
};

}  // namespace lark::ledger
