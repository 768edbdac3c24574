// The rules of "Multiple Transaction Entry" (TMultiEntryForm): up to five
// deposits or five withdrawals on one account in one go. Line 1 always
// counts, lines 2 to 5 only when ticked. OK checks every counted line (date,
// amount, details) and the account before the first posting, so a refused
// entry writes nothing; then the lines are posted in order through the
// posting engine, the final balance is reported and the account's warnings
// for it are shown.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

inline constexpr char kMultiDeposits[] = "Deposits";
inline constexpr char kMultiWithdrawals[] = "Withdrawals";
inline constexpr char kHomeCurrency[] = "Home Currency";
inline constexpr int kMultiLines = 5;

struct MultiLineInput {
  bool ticked = false;  // line 1 counts whatever this says
  QString dateText;
  QString chequeNum;
  QString details;
  QString costCode;
  QString amountText;
};

struct MultiEntryInput {
  QString account;  // display name
  bool deposits = false;
  QString tranType;
  std::array<MultiLineInput, kMultiLines> lines;
};

// The end of an OK press: posted with the final balance, or stopped at a
// field of line `line` (1..5; 0 for the account). Boxes have been shown.
struct MultiEntryOutcome {
  bool posted = false;
  int line = 0;
  EntryField field = EntryField::None;
  bool markRed = false;
  Money balance;
};

struct MultiEntryHooks {
  // After the postings, before the report ("- Processing Please Wait -" off).
  std::function<void()> processed;
  // Shows the report in the information memo.
  std::function<void(const QString&)> showReport;
};

class MultiEntryForm {
 public:
  MultiEntryForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, TDateTime today,
                 PostingEngine::Clock now = SystemNow);

  // Active accounts by display name in the friendly-name table's order, the
  // "defaultac" account selected.
  Choices Accounts() const;
  // The types of the direction as the deposit and withdrawal forms list
  // them, with their default type selected.
  Choices TranTypes(bool deposits) const;
  AccountFacts Account(const QString& merged) const;
  // "Home Currency", or the foreign account's currency.
  static QString MoneyTypeText(const AccountFacts& account);
  // What every line's cost code becomes when the type or the account
  // changes: "[none]" for deposits and for a foreign account (whose amounts
  // are not in the home currency), else "defaultcc".
  QString LineCostCode(bool deposits, const AccountFacts& account) const;
  // The cost codes of the date's financial year and "[none]"; `remembered`
  // stays when it is there, else "[none]" (deposits) or the default cost code.
  Choices CostCodes(TDateTime date, const QString& remembered, bool deposits) const;
  QString TodayText() const;

  // The line checks, each showing its box on failure.
  bool chkdate(const QString& text) const;
  bool chkamount(const QString& text) const;
  bool chkdetails(const QString& text) const;

  MultiEntryOutcome Ok(const MultiEntryInput& in, const MultiEntryHooks& hooks);

  // "The Balance of Visa| is now  40.00".
  static QString ReportText(const QString& account, Money balance);

 private:
  // Shows the warnings of `w` for the account shown as `account`.
  static void ShowWarnings(const QString& account, const AccountWarnings& w);

  data::TDM& dm_;
  data::Tdc& dc_;
  TDateTime today_;
  PostingEngine engine_;
};

}  // namespace lark::ledger
