// "Post Foreign Transactions" (TPostForTranForm): walks the pending foreign
// transactions and posts the current one in home currency through the
// posting engine, with the actual date and cost code, or deletes it. A
// posted or deleted row leaves the list, which starts again at its first
// row; the last one closes the window.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "data/src/foreign_transaction_table.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

// The read-only display of the current pending row.
struct PendingDisplay {
  QString account;
  QString details;
  QString date;
  QString tranType;
  QString costCode;
  QString currency;
  QString deposWith;  // "Deposit" or "Withdrawal"
  QString amount;     // thousands separators and two decimals
};

// What "Post" and "Delete" ended with.
enum class PendingEnd {
  Stay,       // a check failed or the question was answered No
  ShowFirst,  // the form shows the first pending row again
  Closed,     // nothing is pending any more: the window closes with OK
};

struct PendingOutcome {
  PendingEnd end = PendingEnd::Stay;
  EntryField field = EntryField::None;  // Amount (HomeAmount) or Date (EdActualDate)
  bool markRed = false;
};

// "Post"'s fields as typed or chosen.
struct HomePostingInput {
  QString homeAmountText;
  QString actualDateText;
  QString costCode;  // empty: "[none]"
};

// What the window does between the posting and the warnings.
struct HomePostingHooks {
  std::function<void(const QString&)> showReport;
};

// A foreign amount as the form shows it: "1,250.00".
QString ForeignAmountText(Money amount);

class ForeignPosting {
 public:
  // `watch` may be null: no balance watch to keep current.
  ForeignPosting(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, PostingEngine::Clock now = SystemNow);

  // Reads the pending rows again and goes to the first.
  void First();
  bool Empty() const { return rows_.empty(); }
  bool CanNext() const { return current_ + 1 < rows_.size(); }
  bool CanPrevious() const { return current_ > 0; }
  void Next();
  void Previous();
  // The current row; Empty() must be false.
  const data::ForeignTransactionRow& Row() const { return rows_[current_]; }
  PendingDisplay Display() const;

  // The cost codes of the date's financial year and "[none]", `remembered`
  // selected when it is there, else "[none]".
  Choices CostCodes(TDateTime date, const QString& remembered) const;

  // "Post": the checks, the posting, the report, one box per warning and
  // the pending row's removal.
  PendingOutcome Post(const HomePostingInput& in, const HomePostingHooks& hooks);
  // "Delete": asks, then removes the pending row without posting it.
  PendingOutcome Delete();

  // The posting of the current row on its own, without boxes of its own:
  // `home` on `date` under `costCode`, the details ending in the foreign
  // amount and currency in brackets. The row stays pending. A failure of
  // the engine before anything is written ends with its box and the silent
  // abort.
  PostingRequest PostCurrent(Money home, TDateTime date, const QString& costCode);
  // Deletes the current row and goes to the first; false when none is left.
  bool RemoveCurrent();
  // The request of the last posting, with its results.
  const PostingRequest& LastPosting() const { return last_; }

 private:
  // Removes the current row; the end that follows.
  PendingOutcome Finish();

  data::TDM& dm_;
  data::Tdc& dc_;
  PostingEngine engine_;
  std::vector<data::ForeignTransactionRow> rows_;
  size_t current_ = 0;
  PostingRequest last_;
};

}  // namespace lark::ledger
