// The rules of "Transaction Edit/Delete" (TTransactionEditForm): one day's
// transactions, and changing one of them (date, account, type, cheque number,
// details, cost code, amount) or deleting it. Every change that moves money
// takes the old row's effect off the account balance and the cost code
// totals and puts the changed row's effect on, so both stay what a fresh
// posting of the changed row would have left; AcTot of existing rows is never
// rewritten. A transfer is a pair of legs with one TransferID and one date.
//
// Rows are named by their bookmark (row id), which every handle on TTransact
// shares. Questions and messages go through the prompter of dialogutils; the
// small dialogs are the caller's callbacks. A failure shows its box and ends
// the action with the silent abort, having written nothing where the failure
// can be seen before the first write.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/transaction_table.h"
#include "engine/tbl.h"
#include "ledger/src/watch/balance_watch_list.h"

namespace lark::data {
class TDM;
class TableHandle;
}  // namespace lark::data

namespace lark::ledger {

// The small dialogs of the window; each gives nothing when cancelled.
struct TransactionEditDialogs {
  // "Change Transaction Date", preset to the row's date.
  std::function<std::optional<TDateTime>(TDateTime current)> newDate;
  // The account chooser: the chosen account's Name.
  std::function<std::optional<QString>()> account;
  // "Change Transaction Type": the types of the row's direction, one selected.
  std::function<std::optional<QString>(const QStringList& types, int selected)> tranType;
  // "Edit Transaction" with its text field: the label, the current text and
  // the field's length.
  std::function<std::optional<QString>(const QString& label, const QString& text, int maxLength)> text;
  // "Edit Transaction" with its amount field: the label and the current
  // amount with two decimals; the text typed.
  std::function<std::optional<QString>(const QString& label, const QString& amountText)> amount;
  // "Select Cost Code" for the date (short date text) and "In" or "Out".
  std::function<std::optional<QString>(const QString& dateText, const QString& inOut)> costCode;
};

// A row's cost code: empty and the old marker "- No -" count as "[none]".
bool IsNoCostCode(const QString& costCode);
// "In" when AcIn holds a value.
bool IsMoneyIn(const data::TransactionRow& row);
// The row's amount in its direction.
Money AmountOf(const data::TransactionRow& row);

// Leaving the amount field of "Edit Transaction": the amount, or nothing
// after the warning "Invalid Amount entered" or "Zero and negative numbers
// not allowed".
std::optional<Money> CheckEditAmount(const QString& text);

class TransactionEdit {
 public:
  // `watch` may be null: no balance watch to keep current.
  TransactionEdit(data::TDM& dm, TBalanceWatchs* watch);
  ~TransactionEdit();
  TransactionEdit(const TransactionEdit&) = delete;
  TransactionEdit& operator=(const TransactionEdit&) = delete;

  // The day's rows: TTransact in TranDateIndex order filtered on the date.
  // Opens the table on first use.
  void ShowDay(TDateTime day);
  engine::TTblTable& Day();
  bool DayEmpty();
  // Removes the filter and the index and closes the table.
  void CloseDay();

  // The row behind a bookmark; nothing when it is gone.
  std::optional<data::TransactionRow> Row(const engine::TBookmark& mark);

  // Each action works on the row `mark` and returns whether it changed
  // anything; "No" and Cancel end it with nothing changed.
  bool ChangeDate(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  // The actions below refuse a transfer leg silently (false).
  bool ChangeAccount(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  bool ChangeType(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  bool ChangeChequeNum(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  bool ChangeDetails(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  bool ChangeCostCode(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  // Plain rows and transfer legs alike.
  bool ChangeAmount(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs);
  bool Delete(const engine::TBookmark& mark);

  // The types offered for a row's direction and the entry preselected (the
  // second one).
  QStringList TypesFor(bool moneyIn, int* selected) const;

 private:
  bool ChangeAmountPlain(const engine::TBookmark& mark, const data::TransactionRow& row,
                         const TransactionEditDialogs& dialogs);
  // A transfer's amount: with equal legs both change; a conversion transfer
  // (legs of different amounts) changes the clicked leg only, the other leg
  // keeping what it received or paid.
  bool ChangeAmountTransfer(const engine::TBookmark& mark, const data::TransactionRow& row,
                            const TransactionEditDialogs& dialogs);
  void DeletePlain(const engine::TBookmark& mark, const data::TransactionRow& row);
  void DeleteTransfer(const engine::TBookmark& mark, const data::TransactionRow& row);

  // The row, or the silent abort after an error box when it is gone.
  data::TransactionRow RowOrAbort(const engine::TBookmark& mark);
  // Writes the changed row in place of the one at `mark`.
  void Rewrite(const engine::TBookmark& mark, const data::TransactionRow& row);
  void Remove(const engine::TBookmark& mark);

  // The row's money on its account: taken off, or put on; the new balance.
  // The account must exist (checked before any write).
  Money ReverseOnAccount(const QString& acName, const data::TransactionRow& row);
  Money ApplyToAccount(const QString& acName, const data::TransactionRow& row);
  // Adds `delta` to the account's balance when the account exists.
  void MoveBalance(const QString& acName, Money delta);
  // The row's cost code totals taken off or put on (nothing for "[none]").
  void ReverseCostCode(const data::TransactionRow& row);
  void ApplyCostCode(const data::TransactionRow& row);
  void Watch(const QString& acName);

  struct Leg {
    engine::TBookmark mark{};
    data::TransactionRow row;
  };
  struct Legs {
    Leg paying;     // AcOut
    Leg receiving;  // AcIn
  };
  // Both legs of the transfer the row belongs to: rows of its date with its
  // TransferID. A leg missing: the error box, then the silent abort.
  Legs TransferLegs(const engine::TBookmark& mark, const data::TransactionRow& row);

  data::TDM& dm_;
  TBalanceWatchs* watch_;
  std::unique_ptr<data::TableHandle> day_;
};

}  // namespace lark::ledger
