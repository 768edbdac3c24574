/*
 * Checks and creates a new instruction of one kind, and provides CheckDayOfMonth and ReadStopDate,
 * which the edit form also uses. Ok checks the fields in a fixed order and stops at the first
 * failure with a box and the field to focus. It then finds the accounts by name, computes the
 * first due date and appends the row. The row's PostStamp is the injected clock's time, cut to a
 * whole second.
 */
#include "ledger/src/automatic/auto_new_form.h"

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {
namespace {

constexpr char kBadDay[] = "Invalid day of Month entered must be between 1 to 28";

AutoResult Stop(const QString& text, AutoField field, bool red = false) {
  WarningBox(text);
  return AutoResult::Stop(field, red);
}

}  // namespace

// Strict callers always get an error box. Otherwise non-numeric text such as "abc" gets a warning,
// and an out-of-range number such as "31" gets a plain message.
bool CheckDayOfMonth(const QString& text, bool strict) {
  bool number = false;
  const int day = text.trimmed().toInt(&number);
  if (number && day >= 1 && day <= 28) return true;
  if (strict) ErrorBox(kBadDay);
  else if (!number) WarningBox(kBadDay);
  else PlainMessage(kBadDay);
  return false;
}

std::optional<TDateTime> ReadStopDate(const QString& text) {
  const std::optional<TDateTime> d = ShortTextToDate(text.trimmed());
  if (!d) WarningBox("Invalid Stop Date entered");
  return d;
}

AutoNewForm::AutoNewForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, TDateTime today, PostingEngine::Clock now)
    : dm_(dm), dc_(dc), info_(KindInfo(kind)), today_(DateOf(today)), now_(std::move(now)) {}

Choices AutoNewForm::Accounts() const { return AccountChoices(dm_, dc_); }

// An account that is not found gives a default side with no foreign warning.
AutoAccountSide AutoNewForm::Side(const QString& merged) const {
  AutoAccountSide s;
  s.facts = FactsOfChoice(dm_, dc_, merged);
  if (!s.facts.found) return s;
  s.foreignWarning = !s.facts.homeCurrency;
  // Only foreign-currency accounts carry currency text.
  if (!s.facts.homeCurrency) s.currency = s.facts.currencyType.trimmed();
  return s;
}

Choices AutoNewForm::CostCodes(TDateTime date, const QString& shown) const {
  // Debits, which require a cost code, default to the ledger's default cost code; credits default
  // to kNoCostCode.
  return CostCodeChoices(dm_, dc_, date, shown, info_.CostCodeRequired() ? DefaultCostCode(dm_) : QString(kNoCostCode));
}

QString AutoNewForm::TodayText() const { return DateToShortText(today_); }

AutoResult AutoNewForm::Ok(const AutoNewInput& in) {
  return data::AsOneOperation(dm_, [&]() -> AutoResult {
    const bool transfer = info_.kind == AutoKind::Transfer;
    const bool monthly = in.period == kMonthly;
    if (in.account.isEmpty()) return Stop("Please select an Account for this transaction", AutoField::Account);
    if (transfer && in.toAccount.isEmpty())
      return Stop("Please select an Account for this transaction", AutoField::ToAccount);
    if (!transfer && in.details.trimmed().isEmpty()) return Stop(info_.detailsMissing, AutoField::Details);
    if (info_.CostCodeRequired() && in.costCode.isEmpty()) return Stop("Please select a costcode", AutoField::CostCode);
    if (in.startText.trimmed().isEmpty()) return Stop("Please give start date", AutoField::StartDate);
    if (!in.continuous && in.stopText.trimmed().isEmpty())
      return Stop("Please give Stop date or set to continuous", AutoField::StopDate);
    if (monthly && in.dayText.trimmed().isEmpty())
      return Stop("Please give a day of Month for Monthy Transaction", AutoField::DayOfMonth);
    // A day outside 1..28 would give due dates some months lack.
    if (monthly && !CheckDayOfMonth(in.dayText, false)) return AutoResult::Stop(AutoField::DayOfMonth, true);
    const std::optional<Money> amount = ReadAmount(in.amountText);
    if (!amount) return AutoResult::Stop(AutoField::Amount, true);
    if (amount->IsZero()) return Stop("Zero amounts not allowed - please put in correct amount", AutoField::Amount, true);
    if (amount->IsNegative()) return Stop("Amount can not be negative - please re-enter", AutoField::Amount, true);
    AutoAccountSide from = Side(in.account);
    AutoAccountSide to;
    if (transfer) {
      // Compares the merged choice texts, so the same choice on both sides is refused.
      if (in.account == in.toAccount)
        return Stop("You cannot transfer to the same account as you are taking it from", AutoField::ToAccount);
      to = Side(in.toAccount);
      if (from.facts.currencyType.trimmed() != to.facts.currencyType.trimmed())
        return Stop("Automatic transactions between different currencies are not supported due to exchange rate "
                    "variations",
                    AutoField::ToAccount);
    }
    const std::optional<TDateTime> start = ReadDate(in.startText);
    if (!start) return AutoResult::Stop(AutoField::StartDate, true);
    std::optional<TDateTime> stop;
    if (!in.continuous) {
      stop = ReadStopDate(in.stopText);
      if (!stop) return AutoResult::Stop(AutoField::StopDate, true);
    }
    // With today 1 July and start 1 January (181 days earlier), -181 < -180, so the question is
    // asked. Only a No answer stops.
    if (*start - today_ < -180 &&
        ConfirmYesNo("Date is more than 6 months old.  Is Date entered Correct?") == Answer::No)
      return AutoResult::Stop(AutoField::StartDate);
    // A stop date equal to the start date is refused too.
    if (stop && !(*start < *stop)) return Stop("Stop Date must be later than Start Date", AutoField::StopDate, true);
    // A day typed for a non-monthly instruction is still stored; text that is not a number, or any
    // value outside 1 to 28, becomes 0.
    const int day = monthly || !in.dayText.trimmed().isEmpty() ? in.dayText.trimmed().toInt() : 0;
    const int dayOfMonth = day >= 1 && day <= 28 ? day : 0;
    // A monthly instruction starting 20 March with day 5 first falls due on 5 April, so a stop
    // date of 1 April is refused below.
    const TDateTime firstDue = FirstDueDate(in.period, *start, dayOfMonth);
    // A monthly day after the start moves the first due date on, possibly
    // onto or past the stop: such an instruction runs out before it posts.
    if (stop && !(firstDue < *stop))
      return Stop("This instruction would never post: its first due date " + DateToShortText(firstDue) +
                      " is not before its stop date. Please give a later stop date",
                  AutoField::StopDate, true);

    const std::optional<data::AccountRow> account =
        data::FindAccountByName(dm_, FriendlyNames::AccountNameOf(dc_, in.account));
    if (!account) {
      ErrorBox(transfer ? "Error - From Account not found - Please repair database"
                        : "Error - Account not found - Please repair database");
      return AutoResult::Stop();
    }
    AutoInstruction row;
    if (transfer) {
      const std::optional<data::AccountRow> toAccount =
          data::FindAccountByName(dm_, FriendlyNames::AccountNameOf(dc_, in.toAccount));
      if (!toAccount) {
        ErrorBox("Error - To Account not found - Please repair database");
        return AutoResult::Stop();
      }
      row.toAcCode = toAccount->code;
      // Transfer details take the form "From > To", built from the two account names.
      row.details = account->name + " > " + toAccount->name;
    } else {
      row.details = in.details;
      row.costCode = in.costCode;
    }
    // This stamp identifies the row for later updates and deletes, and it becomes AutoTranID on
    // postings.
    row.postStamp = WholeSecond(now_());
    row.startDate = *start;
    if (stop) row.stopDate = *stop;
    row.continuous = in.continuous;
    row.acCode = account->code;
    row.amount = *amount;
    row.tranType = info_.tranType;
    row.onStatement = "N";
    row.expired = kLive;
    row.dayOfMonth = dayOfMonth;
    row.tranDate = firstDue;
    row.period = in.period;
    AppendInstruction(dm_, info_.kind, row);
    // created_ keeps the appended row for the caller.
    created_ = row;
    InfoBox(info_.successText);
    return AutoResult::Done();
  });
}

}  // namespace lark::ledger
