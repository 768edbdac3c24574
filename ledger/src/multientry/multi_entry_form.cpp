/*
 * Backs the multiple-entry window by supplying the account, transaction-type and cost-code choices
 * it lists, the line checks, and the OK press. Ok first checks every counted line, then the
 * account. It then parses each line's texts again into posting lines and hands them all to one
 * PostingEngine call. All of this runs inside one data::AsOneOperation. Only a successful posting
 * runs the hooks, the balance report and the warning boxes. A silent abort from the engine ends
 * the press with a stopped outcome.
 */
#include "ledger/src/multientry/multi_entry_form.h"

#include <vector>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/entry/deposit_withdraw_form.h"

namespace lark::ledger {

// today_ keeps only the calendar day of `today`, so date checks compare days and not times; the
// engine shares the same data module and watch list and takes the clock used for its post stamps.
MultiEntryForm::MultiEntryForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, TDateTime today,
                               PostingEngine::Clock now)
    : dm_(dm), dc_(dc), today_(DateOf(today)), engine_(dm, watch, std::move(now)) {}

Choices MultiEntryForm::Accounts() const {
  const FriendlyNames::AccountList list = FriendlyNames::AccountListWithDefault(dm_, dc_);
  return {list.mergedNames, list.defaultIndex};
}

Choices MultiEntryForm::TranTypes(bool deposits) const {
  return TranTypeChoices(dm_, deposits ? EntryDirection::Deposit : EntryDirection::Withdrawal);
}

AccountFacts MultiEntryForm::Account(const QString& merged) const { return FactsOfChoice(dm_, dc_, merged); }

QString MultiEntryForm::MoneyTypeText(const AccountFacts& account) {
  // An account that was not found has found false, so it also shows "Home Currency"; only a found
  // foreign account shows its currencyType.
  return account.found && !account.homeCurrency ? account.currencyType : QString(kHomeCurrency);
}

QString MultiEntryForm::LineCostCode(bool deposits, const AccountFacts& account) const {
  // For example, a withdrawal on a found foreign account gives "[none]", and so does any deposit;
  // only a withdrawal on a home-currency account, or on an account not found, gets the default.
  if (deposits || (account.found && !account.homeCurrency)) return kNoCostCode;
  return DefaultCostCode(dm_);
}

Choices MultiEntryForm::CostCodes(TDateTime date, const QString& remembered, bool deposits) const {
  // The fallback handed to CostCodeChoices depends on direction, matching LineCostCode for a
  // home-currency account.
  return CostCodeChoices(dm_, dc_, date, remembered, deposits ? QString(kNoCostCode) : DefaultCostCode(dm_));
}

QString MultiEntryForm::TodayText() const { return DateToShortText(today_); }

bool MultiEntryForm::chkdate(const QString& text) const {
  // A valid date is not enough: its answer comes from ConfirmDateDistance against today's day.
  const std::optional<TDateTime> date = ShortTextToDate(text.trimmed());
  if (!date) {
    ErrorBox("Invalid Date Entered");
    return false;
  }
  return ConfirmDateDistance(*date, today_);
}

// ValidAmount shows its own box for an empty, unreadable, zero or negative amount.
bool MultiEntryForm::chkamount(const QString& text) const { return ValidAmount(text.trimmed()); }

bool MultiEntryForm::chkdetails(const QString& text) const {
  if (!text.trimmed().isEmpty()) return true;
  ErrorBox("Please give transaction details");
  return false;
}

QString MultiEntryForm::ReportText(const QString& account, Money balance) {
  return "The Balance of " + account + "| is now  " + MoneyText(balance);
}

MultiEntryOutcome MultiEntryForm::Ok(const MultiEntryInput& in, const MultiEntryHooks& hooks) {
  return data::AsOneOperation(dm_, [&]() -> MultiEntryOutcome {
    const auto stop = [](int line, EntryField field, bool red = false) {
      MultiEntryOutcome r;
      r.line = line;
      r.field = field;
      r.markRed = red;
      return r;
    };
    // This pass only checks and stops at the first failure, so later lines go unchecked and
    // nothing is posted.
    for (int n = 1; n <= kMultiLines; ++n) {
      const MultiLineInput& l = in.lines[n - 1];
      if (n > 1 && !l.ticked) continue;
      if (!chkdate(l.dateText)) return stop(n, EntryField::Date, true);
      if (!chkamount(l.amountText)) return stop(n, EntryField::Amount, true);
      if (!chkdetails(l.details)) return stop(n, EntryField::Details);
    }
    // Every line goes to the one account: a missing one is refused here, so
    // that it cannot stop the posting after some lines are written.
    if (in.account.isEmpty()) {
      WarningBox("Please select an Account for this transaction");
      return stop(0, EntryField::Account);
    }
    // The account is checked only after every counted line passed, so line errors are reported
    // before account errors.
    const AccountFacts account = Account(in.account);
    if (!account.found) {
      ErrorBox("Error: Account balance not found");
      return stop(0, EntryField::Account);
    }

    std::vector<MultiEntryLine> lines;
    for (int n = 1; n <= kMultiLines; ++n) {
      const MultiLineInput& l = in.lines[n - 1];
      if (n > 1 && !l.ticked) continue;
      MultiEntryLine line;
      line.money_in = in.deposits;
      // Both texts are parsed again exactly as the checks parsed them, so the first loop has
      // already refused any counted line whose amount or date does not read.
      line.amount = *MoneyFromLocaleText(l.amountText.trimmed());
      line.details = l.details;
      // An empty cost code, or any line on a foreign account, is posted as "[none]" whatever the
      // line shows.
      line.cost_code = l.costCode.isEmpty() || !account.homeCurrency ? QString(kNoCostCode) : l.costCode;
      line.tran_type = in.tranType;
      line.cheque_num = l.chequeNum;
      line.tran_date = *ShortTextToDate(l.dateText.trimmed());
      lines.push_back(line);
    }
    MultiEntryResult posted;
    try {
      // The engine posts every line in order and keeps the account row current between them.
      posted = engine_.PostMultiEntry(account.name, lines);
    } catch (const SilentAbort&) {
      return stop(0, EntryField::None);  // the engine has shown its box
    }
    // Each hook is optional; they run in this order, before the warning boxes.
    if (hooks.processed) hooks.processed();
    if (hooks.showReport) hooks.showReport(ReportText(in.account, posted.new_balance));
    // Only the warnings of the final balance are shown, not those of intermediate lines.
    ShowWarnings(in.account, posted.warnings);
    MultiEntryOutcome done;
    done.posted = true;
    done.balance = posted.new_balance;
    return done;
  });
}

// Overdrawn is shown on its own; over-limit and near-limit are exclusive, the over-limit box
// winning when both are set.
void MultiEntryForm::ShowWarnings(const QString& account, const AccountWarnings& w) {
  const QString who = "Account: " + account;
  if (w.overdrawn) WarningBox(who + " is overdrawn");
  if (w.over_limit) WarningBox(who + " is over account credit limit");
  else if (w.near_limit) InfoBox(who + " is within " + w.near_text + " of account credit limit ");
}

}  // namespace lark::ledger
