/*
 * Carries out the Transaction Edit/Delete actions on TTransact. ShowDay keeps one long-lived
 * handle filtered on a day for the list, while each action opens its own unindexed handle and
 * finds its row by bookmark. Every public action runs inside data::AsOneOperation: RowOrAbort
 * reads the row, the user is asked, and Rewrite or Remove writes it. Balances and cost code totals
 * are moved by reversing the old row and applying the changed one. A missing row, account or
 * transfer leg shows an error box and calls Abort; Watch then refreshes the optional balance
 * watch.
 */
#include "ledger/src/editing/transaction_edit.h"

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/lookup_tables.h"
#include "data/src/table_handle.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

namespace tx = data::transact;

namespace {

constexpr char kTranDateIndex[] = "TranDateIndex";
// These are field lengths: typed text is cut to them with left() even when the dialog already
// limits it.
constexpr int kDetailsLength = 45;
constexpr int kChequeNumLength = 9;

// Matches rows whose TranDate equals the date part of `day`; TransferLegs reuses the filter to
// narrow a transfer's search.
std::string DayFilter(TDateTime day) {
  return engine::FilterField(tx::kTranDate) + " = " + engine::FilterDate(DateOf(day));
}

// The question reads action, details, " ?", e.g. "Change Date for Rent ?"; only Yes confirms.
bool Confirmed(const QString& action, const data::TransactionRow& row) {
  return ConfirmYesNo(action + row.details + " ?") == Answer::Yes;
}

// An amount typed for a change: nothing after a warning.
std::optional<Money> TypedAmount(const QString& text) {
  // The sign is not checked here; each caller rejects zero and negatives with its own warning.
  const std::optional<Money> m = MoneyFromLocaleText(text.trimmed());
  if (!m) WarningBox("Invalid Amount passed");
  return m;
}

// Abort ends the action, so the account is dereferenced only when it was found.
data::AccountRow AccountOrAbort(data::TDM& dm, const QString& name, const QString& missingText) {
  std::optional<data::AccountRow> a = data::FindAccountByName(dm, name);
  if (!a) {
    ErrorBox(missingText);
    Abort();
  }
  return *a;
}

}  // namespace

bool IsNoCostCode(const QString& costCode) {
  return costCode.isEmpty() || costCode == kNoCostCode || costCode == "- No -";
}

// A row with AcIn zero counts as Out, e.g. AcIn 0 and AcOut 50 give Out and an AmountOf of 50.
bool IsMoneyIn(const data::TransactionRow& row) { return !row.acIn.IsZero(); }

Money AmountOf(const data::TransactionRow& row) { return IsMoneyIn(row) ? row.acIn : row.acOut; }

// A text that ReadAmount cannot read gives nothing, with no box from this method; zero and
// negatives are refused after the warning.
std::optional<Money> CheckEditAmount(const QString& text) {
  const std::optional<Money> m = ReadAmount(text);
  if (!m) return m;
  if (*m <= Money()) {
    WarningBox("Zero and negative numbers not allowed");
    return std::nullopt;
  }
  return m;
}

TransactionEdit::TransactionEdit(data::TDM& dm, TBalanceWatchs* watch) : dm_(dm), watch_(watch) {}

TransactionEdit::~TransactionEdit() = default;

// The handle and its TranDateIndex are set up only once. Each call replaces the filter, opens the
// table only if it is closed, and refreshes so rows changed through the actions' own handles show,
// then goes to the first row.
void TransactionEdit::ShowDay(TDateTime day) {
  if (!day_) {
    day_ = std::make_unique<data::TableHandle>(dm_, tx::kObject);
    (*day_)->SetIndexName(kTranDateIndex);
  }
  engine::TTblTable& t = **day_;
  t.SetFilter(DayFilter(day));
  t.SetFiltered(true);
  if (!t.Active()) t.Open();
  t.Refresh();
  t.First();
}

engine::TTblTable& TransactionEdit::Day() {
  if (!day_) ShowDay(0);
  return **day_;
}

// Returns true when no day was ever shown or the table is closed, as well as when the day has no
// rows.
bool TransactionEdit::DayEmpty() { return !day_ || !(*day_)->Active() || (*day_)->IsEmpty(); }

// The handle object stays for later use.
void TransactionEdit::CloseDay() {
  if (!day_) return;
  engine::TTblTable& t = **day_;
  t.SetFiltered(false);
  t.SetFilter("");
  t.Close();
  t.SetIndexName("");
}

// A fresh handle with no index reads the row, so the day list's filter and position are untouched;
// an invalid bookmark gives nothing.
std::optional<data::TransactionRow> TransactionEdit::Row(const engine::TBookmark& mark) {
  data::TableHandle t(dm_, tx::kObject);
  t->SetIndexName("");
  t->Open();
  if (!t->BookmarkValid(mark)) return std::nullopt;
  t->GotoBookmark(mark);
  return data::ReadTransaction(*t);
}

data::TransactionRow TransactionEdit::RowOrAbort(const engine::TBookmark& mark) {
  std::optional<data::TransactionRow> row = Row(mark);
  if (!row) {
    ErrorBox("Transaction not found");
    Abort();
  }
  return *row;
}

// The bookmark is not checked here: every caller has already read the row through RowOrAbort or
// TransferLegs in the same operation.
void TransactionEdit::Rewrite(const engine::TBookmark& mark, const data::TransactionRow& row) {
  data::TableHandle t(dm_, tx::kObject);
  t->SetIndexName("");
  t->Open();
  t->GotoBookmark(mark);
  t->Edit();
  data::WriteTransaction(*t, row);
  t->Post();
}

void TransactionEdit::Remove(const engine::TBookmark& mark) {
  data::TableHandle t(dm_, tx::kObject);
  t->SetIndexName("");
  t->Open();
  t->GotoBookmark(mark);
  t->Delete();
}

// Takes the row's effect off as balance + AcOut - AcIn, e.g. a balance of 100 with a 30 withdrawal
// gives 130. ApplyToAccount does the inverse, taking 130 back to 100.
Money TransactionEdit::ReverseOnAccount(const QString& acName, const data::TransactionRow& row) {
  const data::AccountRow a = AccountOrAbort(dm_, acName, "Error: Account balance not found");
  const Money balance = a.balance + row.acOut - row.acIn;
  data::UpdateAccountBalance(dm_, a.code, balance);
  return balance;
}

Money TransactionEdit::ApplyToAccount(const QString& acName, const data::TransactionRow& row) {
  const data::AccountRow a = AccountOrAbort(dm_, acName, "Error: Account balance not found");
  const Money balance = a.balance - row.acOut + row.acIn;
  data::UpdateAccountBalance(dm_, a.code, balance);
  return balance;
}

// Unlike the two methods above, a missing account is skipped without a box.
void TransactionEdit::MoveBalance(const QString& acName, Money delta) {
  const std::optional<data::AccountRow> a = data::FindAccountByName(dm_, acName);
  if (a) data::UpdateAccountBalance(dm_, a->code, a->balance + delta);
}

// The direction flag is inverted relative to ApplyCostCode, so the same amount moves the opposite
// way under the row's own date.
void TransactionEdit::ReverseCostCode(const data::TransactionRow& row) {
  if (!IsNoCostCode(row.costCode))
    MoveCostCodeTotals(dm_, row.costCode, AmountOf(row), row.tranDate, !IsMoneyIn(row));
}

void TransactionEdit::ApplyCostCode(const data::TransactionRow& row) {
  if (!IsNoCostCode(row.costCode))
    MoveCostCodeTotals(dm_, row.costCode, AmountOf(row), row.tranDate, IsMoneyIn(row));
}

// Reads the balance after it was moved; does nothing without a watch or when the account is gone.
void TransactionEdit::Watch(const QString& acName) {
  if (!watch_) return;
  const std::optional<data::AccountRow> a = data::FindAccountByName(dm_, acName);
  if (a) UpdateWatchedBalance(*watch_, acName, a->balance);
}

bool TransactionEdit::ChangeDate(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (!Confirmed("Change Date for ", row)) return false;
    const std::optional<TDateTime> picked = dialogs.newDate(row.tranDate);
    if (!picked) return false;
    const TDateTime newDate = DateOf(*picked);
    const QString oldYear = FinYearOf(dm_, row.tranDate), newYear = FinYearOf(dm_, newDate);
    const bool yearChanged = oldYear != newYear;
    // Crossing a financial year asks first; No ends the action with nothing written.
    if (yearChanged) {
      if (WarnYesNo("This will move transaction to a different Financial Year - Continue?") == Answer::No)
        return false;
      WarningBox("If costcode does not exist in New Financial Year it will be set to [none]");
    }
    if (row.transfer) {
      // Both legs move; transfers carry no cost code and their balances do not
      // depend on the date.
      UpdateTransferPartner(dm_, row.transferID, tx::kTranDate, DateToShortText(newDate), row.tranDate);
    } else {
      data::TransactionRow changed = row;
      changed.tranDate = newDate;
      // The cost code is reset only on a year change, when the row has a real cost code that is
      // missing in the new year. E.g. code X absent in the new year becomes [none], so
      // ApplyCostCode adds nothing while ReverseCostCode still takes X off the old year.
      if (yearChanged && !IsNoCostCode(row.costCode) && !CostCodeExistsInYear(dm_, row.costCode, newYear)) {
        changed.costCode = kNoCostCode;
        WarningBox("Cost code has been set to [none]");
      }
      // Reversing under the old date and applying under the new one moves the totals between
      // years; the account balance is left alone because the amount is unchanged.
      Rewrite(mark, changed);
      ReverseCostCode(row);
      ApplyCostCode(changed);
    }
    InfoBox("Date Changed Successfully");
    return true;
  });
}

bool TransactionEdit::ChangeAccount(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    // A transfer leg is refused before any question is asked.
    if (row.transfer) return false;
    if (!Confirmed("Change Account for ", row)) return false;
    const std::optional<QString> chosen = dialogs.account();
    if (!chosen || chosen->isEmpty()) return false;
    // Both accounts are found before anything is written.
    const data::AccountRow from = AccountOrAbort(dm_, row.acName, "Error: Account balance not found");
    const data::AccountRow to = AccountOrAbort(dm_, *chosen, "Error: Account balance not found");
    data::TransactionRow changed = row;
    changed.acName = to.name;
    changed.acCode = to.code;
    Rewrite(mark, changed);
    // E.g. a 40 withdrawal moved from an account at 200 to one at 500 leaves them at 240 and 460,
    // and choosing the same account nets to zero. Cost code totals stay, since code, amount and
    // date do not change.
    ReverseOnAccount(from.name, row);
    ApplyToAccount(to.name, changed);
    Watch(from.name);
    Watch(to.name);
    return true;
  });
}

QStringList TransactionEdit::TypesFor(bool moneyIn, int* selected) const {
  const QString inOut = moneyIn ? "In" : "Out";
  QStringList types;
  for (const data::TranTypeRow& t : data::TranTypes(dm_))
    if (t.inOut.compare(inOut, Qt::CaseInsensitive) == 0) types << t.tranType;
  // Preselects the second type when there are two or more, otherwise 0 for one type and -1 for
  // none.
  if (selected) *selected = types.size() >= 2 ? 1 : types.size() - 1;
  return types;
}

bool TransactionEdit::ChangeType(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (row.transfer) return false;
    if (!Confirmed("Change Transaction Type for ", row)) return false;
    int selected = -1;
    const QStringList types = TypesFor(IsMoneyIn(row), &selected);
    const std::optional<QString> chosen = dialogs.tranType(types, selected);
    if (!chosen || chosen->isEmpty()) return false;
    data::TransactionRow changed = row;
    changed.tranType = *chosen;
    // Only the type changes, so no balance or total moves.
    Rewrite(mark, changed);
    InfoBox("Transaction Type Changed");
    return true;
  });
}

bool TransactionEdit::ChangeChequeNum(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (row.transfer) return false;
    // There is no Yes/No question for the cheque number or the details; only Cancel stops the
    // action.
    const std::optional<QString> text = dialogs.text("Please enter New Cheque Num", row.chequeNum, kChequeNumLength);
    if (!text) return false;
    data::TransactionRow changed = row;
    changed.chequeNum = text->left(kChequeNumLength);
    Rewrite(mark, changed);
    return true;
  });
}

bool TransactionEdit::ChangeDetails(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (row.transfer) return false;
    const std::optional<QString> text = dialogs.text("Please enter New Details", row.details, kDetailsLength);
    if (!text) return false;
    data::TransactionRow changed = row;
    changed.details = text->left(kDetailsLength);
    Rewrite(mark, changed);
    return true;
  });
}

bool TransactionEdit::ChangeCostCode(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (row.transfer) return false;
    if (!Confirmed("Change Costcode for ", row)) return false;
    // The chooser gets the row's date and direction so that it offers codes matching the row.
    const std::optional<QString> chosen =
        dialogs.costCode(DateToShortText(row.tranDate), IsMoneyIn(row) ? "In" : "Out");
    if (!chosen || chosen->isEmpty()) return false;
    data::TransactionRow changed = row;
    changed.costCode = *chosen;
    Rewrite(mark, changed);
    ReverseCostCode(row);
    ApplyCostCode(changed);
    InfoBox("Cost Code has been changed");
    return true;
  });
}

bool TransactionEdit::ChangeAmount(const engine::TBookmark& mark, const TransactionEditDialogs& dialogs) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (!Confirmed("Change Amount for ", row)) return false;
    return row.transfer ? ChangeAmountTransfer(mark, row, dialogs) : ChangeAmountPlain(mark, row, dialogs);
  });
}

bool TransactionEdit::ChangeAmountPlain(const engine::TBookmark& mark, const data::TransactionRow& row,
                                        const TransactionEditDialogs& dialogs) {
  const bool in = IsMoneyIn(row);
  const Money old = AmountOf(row);
  const std::optional<QString> text = dialogs.amount(
      in ? "Please enter new incoming amount" : "Please enter new outgoing amount", MoneyToFixed2Text(old));
  if (!text) return false;
  const std::optional<Money> amount = TypedAmount(*text);
  if (!amount) return false;
  if (*amount <= Money()) {
    // A zero would leave the row without a direction.
    WarningBox("Zero and negative numbers not allowed");
    return false;
  }
  // The account is looked up before Rewrite, so a missing account aborts with nothing written.
  const data::AccountRow account = AccountOrAbort(dm_, row.acName, "Error: Account balance not found");
  // Only the field of the row's direction changes. E.g. an In row of 100 changed to 150 on a
  // balance of 1000: the reversal gives 900, the apply gives 1050, and the cost code totals move
  // by -100 then +150.
  data::TransactionRow changed = row;
  (in ? changed.acIn : changed.acOut) = *amount;
  Rewrite(mark, changed);
  ReverseOnAccount(account.name, row);
  ApplyToAccount(account.name, changed);
  ReverseCostCode(row);
  ApplyCostCode(changed);
  InfoBox("Amount changed successfully");
  Watch(account.name);
  return true;
}

TransactionEdit::Legs TransactionEdit::TransferLegs(const engine::TBookmark& mark, const data::TransactionRow& row) {
  // The clicked leg's side comes from AcIn, and the other leg must be on the opposite side.
  const bool clickedIn = row.acIn > Money();
  Legs legs;
  Leg& clicked = clickedIn ? legs.receiving : legs.paying;
  Leg& other = clickedIn ? legs.paying : legs.receiving;
  clicked = {mark, row};
  bool found = false;
  {
    // The legs share the date and the id; the id alone recurs after 60000
    // transfers.
    data::TableHandle t(dm_, tx::kObject);
    t->SetIndexName("");
    t->SetFilter(DayFilter(row.tranDate) + " AND " + engine::FilterEquals(tx::kTransferID, row.transferID));
    t->SetFiltered(true);
    t->Open();
    // The first candidate is taken. A later one replaces it only while the held one's postStamp
    // differs from the clicked leg's and the new one's matches, e.g. stamps S2 then S1 with the
    // clicked leg at S1 end on S1.
    for (t->First(); !t->Eof(); t->Next()) {
      const engine::TBookmark here = t->GetBookmark();
      if (here == mark) continue;
      const data::TransactionRow r = data::ReadTransaction(*t);
      if (!r.transfer || (r.acIn > Money()) == clickedIn) continue;
      // Of several candidates (an id reused on the same day) the one posted
      // with the clicked leg.
      if (!found || (other.row.postStamp != row.postStamp && r.postStamp == row.postStamp)) other = {here, r};
      found = true;
    }
  }
  if (!found) {
    // The leg that was not found is still default, so its name shows empty in the message.
    ErrorBox("Unable to find other part of transfer: " + legs.paying.row.acName + "->" + legs.receiving.row.acName);
    Abort();
  }
  return legs;
}

bool TransactionEdit::ChangeAmountTransfer(const engine::TBookmark& mark, const data::TransactionRow& row,
                                           const TransactionEditDialogs& dialogs) {
  const Money old = row.acIn > Money() ? row.acIn : row.acOut;
  const std::optional<QString> text = dialogs.amount("Please enter new transfer amount", MoneyToFixed2Text(old));
  if (!text) return false;
  const std::optional<Money> amount = TypedAmount(*text);
  if (!amount) return false;
  // Zero gets its own message pointing to deleting the transaction; negatives get the general one.
  if (amount->IsZero()) {
    WarningBox("Zero Amount not allowed - Try deleting the transaction instead");
    return false;
  }
  if (*amount < Money()) {
    WarningBox("Zero and negative numbers not allowed");
    return false;
  }
  // Both legs are found before any write, so a missing leg aborts with nothing written.
  const Legs legs = TransferLegs(mark, row);
  // Equal legs both take the new amount; otherwise only the clicked leg's field changes. E.g.
  // paying 100 and receiving 90, with receiving clicked and set to 95, leaves paying at 100.
  const bool sameAmounts = legs.paying.row.acOut == legs.receiving.row.acIn;
  const bool clickedIn = row.acIn > Money();
  data::TransactionRow paying = legs.paying.row, receiving = legs.receiving.row;
  if (sameAmounts || !clickedIn) paying.acOut = *amount;
  if (sameAmounts || clickedIn) receiving.acIn = *amount;
  Rewrite(legs.receiving.mark, receiving);
  Rewrite(legs.paying.mark, paying);
  // Balances move by each leg's difference: the paying account gains old minus new AcOut, and the
  // receiving account gains new minus old AcIn. In the example above, paying moves by 0 and
  // receiving by +5. No cost code totals are touched.
  MoveBalance(paying.acName, legs.paying.row.acOut - paying.acOut);
  MoveBalance(receiving.acName, receiving.acIn - legs.receiving.row.acIn);
  Watch(paying.acName);
  Watch(receiving.acName);
  return true;
}

bool TransactionEdit::Delete(const engine::TBookmark& mark) {
  return data::AsOneOperation(dm_, [&]() -> bool {
    const data::TransactionRow row = RowOrAbort(mark);
    if (ConfirmYesNo("Delete " + row.details + " - Are you sure ?") == Answer::No) return false;
    if (row.transfer) DeleteTransfer(mark, row);
    else DeletePlain(mark, row);
    InfoBox("Transaction rolled back and deleted");
    return true;
  });
}

void TransactionEdit::DeletePlain(const engine::TBookmark& mark, const data::TransactionRow& row) {
  const data::AccountRow account = AccountOrAbort(dm_, row.acName, "Account no longer exists - database corrupt");
  // A closed account's row is refused; both checks come before any write.
  if (!account.IsActive()) {
    WarningBox("Cannot change transactions from a closed account");
    Abort();
  }
  ReverseOnAccount(account.name, row);
  ReverseCostCode(row);
  Remove(mark);
  Watch(account.name);
}

void TransactionEdit::DeleteTransfer(const engine::TBookmark& mark, const data::TransactionRow& row) {
  const Legs legs = TransferLegs(mark, row);
  // E.g. with paying 100 out and receiving 90 in, the paying account gains 100 and the receiving
  // account loses 90.
  Remove(legs.receiving.mark);
  Remove(legs.paying.mark);
  // Each leg's own amount: a conversion transfer's legs differ.
  MoveBalance(legs.paying.row.acName, legs.paying.row.acOut);
  MoveBalance(legs.receiving.row.acName, -legs.receiving.row.acIn);
  Watch(legs.paying.row.acName);
  Watch(legs.receiving.row.acName);
}

}  // namespace lark::ledger
