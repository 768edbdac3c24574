// The deposit and withdrawal forms' rules (TDepositForm, TWithdrawForm): one
// class with a direction. The lists they offer with their defaults, the
// checks of OK in their order with their boxes, the similar-transaction
// question, the posting through the posting engine, the report and, for a
// withdrawal, the account warnings.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"
#include "ledger/src/entry/similar_transactions.h"

namespace lark::ledger {

enum class EntryDirection { Deposit, Withdrawal };

// The transaction types of the direction ("In" or "Out"), sorted, the
// default type ("defaultin" when it exists, "defaultout" when not empty)
// selected.
Choices TranTypeChoices(data::TDM& dm, EntryDirection direction);

// The report after a posting: " You have deposited 25.00| The Balance of
// Visa is now |  75.00" (" You have withdrawn " for money out).
QString PostingReportText(EntryDirection direction, const QString& amountText, const PostingRequest& posted);
// One box per warning flag of the posting, "Account: " + `account` + ...
void ShowAccountWarnings(const QString& account, const PostingRequest& posted);

// The form's fields as typed or chosen; an empty text is "nothing chosen".
struct MoneyEntryInput {
  QString account;  // display name
  QString tranType;
  QString details;
  QString costCode;
  QString chequeNum;  // withdrawal only
  QString amountText;
  QString dateText;
};

// What the window does between the checks and the end of OK.
struct MoneyEntryHooks {
  // The similar-transaction window; true goes on with the posting. Unset: go on.
  std::function<bool(const EnteredTransaction&, const std::vector<data::TransactionRow>&)> confirmSimilar;
  // Shows "Processing - Please Wait" (withdrawal).
  std::function<void()> processing;
  // Shows the report in the information memo.
  std::function<void(const QString&)> showReport;
};

class DepositWithdrawForm {
 public:
  DepositWithdrawForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, EntryDirection direction, TDateTime today,
                      PostingEngine::Clock now = SystemNow);

  bool IsDeposit() const { return direction_ == EntryDirection::Deposit; }

  // Active accounts by display name, the "defaultac" account selected.
  Choices Accounts() const;
  // Types of the direction, the default type ("defaultin" when it exists,
  // "defaultout" when not empty) selected.
  Choices TranTypes() const;
  AccountFacts Account(const QString& merged) const;
  // The cost codes of the date's financial year; `remembered` stays when it
  // is there, else "[none]" (deposit) or the default cost code (withdrawal).
  Choices CostCodes(TDateTime date, const QString& remembered) const;
  QString TodayText() const;

  // OK: the checks in order, the questions, the posting, the report and the
  // warnings. `in` gets the values settled on (a deposit without a cost
  // code takes "[none]"; a foreign account always has "[none]").
  EntryResult Ok(MoneyEntryInput& in, const MoneyEntryHooks& hooks);
  // The request of the last posting, with its results.
  const PostingRequest& LastPosting() const { return last_; }

  // " You have deposited 25.00| The Balance of Visa is now |  75.00".
  QString ReportText(const QString& amountText, const PostingRequest& posted) const;

 private:
  // Asks about transactions like `t`, when there are any; false to stop.
  bool findtran(const EnteredTransaction& t, const MoneyEntryHooks& hooks);

  data::TDM& dm_;
  data::Tdc& dc_;
  EntryDirection direction_;
  TDateTime today_;
  PostingEngine engine_;
  PostingRequest last_;
};

}  // namespace lark::ledger
