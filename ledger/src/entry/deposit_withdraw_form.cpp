/*
 * Backs the deposit and withdrawal forms with one class whose EntryDirection picks the
 * differences: which transaction types and default are offered, whether a missing cost code stops
 * or becomes "[none]", and whether the cheque number, the processing notice and the account
 * warnings apply. Ok runs the checks in order, may ask about similar transactions, then posts
 * through the PostingEngine; last_ is set only after a successful post.
 */
#include "ledger/src/entry/deposit_withdraw_form.h"

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/friendly_names.h"
#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {

// today is cut to its date part here, so every later date-distance check compares whole days.
DepositWithdrawForm::DepositWithdrawForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, EntryDirection direction,
                                         TDateTime today, PostingEngine::Clock now)
    : dm_(dm), dc_(dc), direction_(direction), today_(DateOf(today)), engine_(dm, watch, std::move(now)) {}

Choices DepositWithdrawForm::Accounts() const { return AccountChoices(dm_, dc_); }

Choices TranTypeChoices(data::TDM& dm, EntryDirection direction) {
  const bool deposit = direction == EntryDirection::Deposit;
  const QString inOut = deposit ? "In" : "Out";
  Choices c;
  for (const data::TranTypeRow& t : data::TranTypes(dm))
    if (t.inOut == inOut) c.items << t.tranType;
  SortEntries(c.items);
  // For deposits the "defaultin" key only has to exist, while an empty "defaultout" leaves nothing
  // selected; a default not in the list gives -1 either way.
  if (deposit) {
    if (settingsDB::KeyExists(dm, "defaultin"))
      c.selected = IndexOfExact(c.items, settingsDB::GetText(dm, "defaultin"));
  } else {
    const QString def = settingsDB::GetText(dm, "defaultout");
    if (!def.isEmpty()) c.selected = IndexOfExact(c.items, def);
  }
  return c;
}

Choices DepositWithdrawForm::TranTypes() const { return TranTypeChoices(dm_, direction_); }

AccountFacts DepositWithdrawForm::Account(const QString& merged) const { return FactsOfChoice(dm_, dc_, merged); }

Choices DepositWithdrawForm::CostCodes(TDateTime date, const QString& remembered) const {
  // The fallback applies only when `remembered` is empty or not in the year's list: deposits fall
  // back to "[none]", withdrawals to the default cost code.
  return CostCodeChoices(dm_, dc_, date, remembered, IsDeposit() ? QString(kNoCostCode) : DefaultCostCode(dm_));
}

QString DepositWithdrawForm::TodayText() const { return DateToShortText(today_); }

QString PostingReportText(EntryDirection direction, const QString& amountText, const PostingRequest& posted) {
  // The "|" marks are where LayOutMemo splits lines, so amount "25.00" gives three segments, the
  // last being "  75.00".
  return QString(direction == EntryDirection::Deposit ? " You have deposited " : " You have withdrawn ") +
         amountText + "| The Balance of " + posted.ac_name + " is now |" + "  " + MoneyText(posted.new_balance);
}

void ShowAccountWarnings(const QString& account, const PostingRequest& posted) {
  const QString who = "Account: " + account;
  if (posted.warn_overdrawn) InfoBox(who + " is overdrawn");
  if (posted.warn_over_limit) WarningBox(who + " is over account credit limit");
  if (posted.warn_near_limit) InfoBox(who + " is within " + posted.near_text + " of account credit limit");
}

QString DepositWithdrawForm::ReportText(const QString& amountText, const PostingRequest& posted) const {
  return PostingReportText(direction_, amountText, posted);
}

EntryResult DepositWithdrawForm::Ok(MoneyEntryInput& in, const MoneyEntryHooks& hooks) {
  const auto stop = [](const char* text, EntryField field, bool red = false) {
    WarningBox(text);
    return EntryResult::Stop(field, red);
  };
  if (in.account.isEmpty()) return stop("Please select an Account for this transaction", EntryField::Account);
  if (in.tranType.isEmpty()) return stop("Please select a type of transaction", EntryField::TranType);
  if (in.details.trimmed().isEmpty()) return stop("Plese give payee information", EntryField::Details);
  // A missing cost code stops a withdrawal, but a deposit gets "[none]" written back into `in`.
  if (in.costCode.isEmpty()) {
    if (!IsDeposit()) return stop("Please select a costcode", EntryField::CostCode);
    in.costCode = kNoCostCode;
  }
  const std::optional<Money> amount = PositiveAmount(in.amountText);
  // No box here: PositiveAmount and ReadDate have already shown theirs, so this only focuses and
  // marks the field red.
  if (!amount) return EntryResult::Stop(EntryField::Amount, true);
  const std::optional<TDateTime> date = ReadDate(in.dateText);
  if (!date) return EntryResult::Stop(EntryField::Date, true);
  // A No to a date question stops on the date field without marking it red.
  if (!ConfirmDateDistance(*date, today_)) return EntryResult::Stop(EntryField::Date);

  // A foreign account's amounts are not in the home currency: no cost code.
  const AccountFacts facts = Account(in.account);
  // This runs after the cost code check, so a cost code the user picked is still replaced for a
  // foreign account.
  if (facts.found && !facts.homeCurrency) in.costCode = kNoCostCode;
  if (!IsDeposit() && hooks.processing) hooks.processing();

  PostingRequest req;
  req.ac_name = FriendlyNames::AccountNameOf(dc_, in.account);
  req.amount = *amount;
  req.details = in.details;
  req.cost_code = in.costCode;
  req.tran_type = in.tranType;
  req.tran_date = *date;
  if (!IsDeposit()) req.cheque_num = in.chequeNum;

  // With "simwarn" on, a No in the similar-transaction window stops before anything is posted.
  if (settingsDB::GetBool(dm_, "simwarn") &&
      !findtran({req.ac_name, IsDeposit(), req.amount, req.details, req.cost_code, req.tran_date}, hooks))
    return EntryResult::Stop();

  try {
    IsDeposit() ? engine_.PostDeposit(req) : engine_.PostWithdrawal(req);
  } catch (const SilentAbort&) {
    return EntryResult::Stop();  // the engine has shown its box
  }
  // last_ keeps the request after the engine has filled in its results, which the report and
  // warnings below read.
  last_ = req;
  if (hooks.showReport) hooks.showReport(ReportText(in.amountText.trimmed(), req));
  if (!IsDeposit()) ShowAccountWarnings(in.account, req);
  return EntryResult::Posted();
}

bool DepositWithdrawForm::findtran(const EnteredTransaction& t, const MoneyEntryHooks& hooks) {
  const std::vector<data::TransactionRow> similar = FindSimilar(dm_, t);
  // Goes on when nothing similar exists or no window is set; otherwise the window's answer
  // decides.
  return similar.empty() || !hooks.confirmSimilar || hooks.confirmSimilar(t, similar);
}

}  // namespace lark::ledger
