/*
 * Posts pending foreign transactions in home currency through the posting engine, one row at a
 * time, or deletes them. rows_ is a snapshot read by First, and current_ indexes it, kept in range
 * by Next and Previous. Post and Delete each run inside one data::AsOneOperation and end through
 * Finish. Finish deletes the current row by its postStamp, reads the list again from its first
 * row, and closes the window once nothing is left.
 */
#include "ledger/src/currency/foreign_posting.h"

#include <QLocale>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/entry/deposit_withdraw_form.h"

namespace lark::ledger {

// The amount is rounded to cents and written with the locale's group separators and two decimals,
// e.g. 1250 becomes "1,250.00" in an English locale.
QString ForeignAmountText(Money amount) {
  // Shown only: the double carries whole hundredths exactly enough for two decimals.
  return QLocale().toString(amount.RoundedToCents().ToStored(), 'f', 2);
}

ForeignPosting::ForeignPosting(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, PostingEngine::Clock now)
    : dm_(dm), dc_(dc), engine_(dm, watch, std::move(now)) {
  First();
}

void ForeignPosting::First() {
  rows_ = data::ForeignTransactions(dm_);
  current_ = 0;
}

void ForeignPosting::Next() {
  if (CanNext()) ++current_;
}

void ForeignPosting::Previous() {
  if (CanPrevious()) --current_;
}

PendingDisplay ForeignPosting::Display() const {
  const data::ForeignTransactionRow& r = Row();
  return {r.acName,       r.details,    DateToShortText(r.tranDate),
          r.tranType,     r.costCode,   r.currencyType,
          r.deposit ? "Deposit" : "Withdrawal", ForeignAmountText(r.amount)};
}

Choices ForeignPosting::CostCodes(TDateTime date, const QString& remembered) const {
  return CostCodeChoices(dm_, dc_, date, remembered, kNoCostCode);
}

// The home amount is checked before the date, so only the first bad field is reported, and the
// engine is not called unless both are read.
PendingOutcome ForeignPosting::Post(const HomePostingInput& in, const HomePostingHooks& hooks) {
  return data::AsOneOperation(dm_, [&]() -> PendingOutcome {
    const auto stop = [](EntryField field, bool red) { return PendingOutcome{PendingEnd::Stay, field, red}; };
    const std::optional<Money> home = PositiveAmount(in.homeAmountText);
    if (!home) return stop(EntryField::Amount, true);
    const std::optional<TDateTime> date = ReadDate(in.actualDateText);
    if (!date) return stop(EntryField::Date, true);

    const data::ForeignTransactionRow& row = Row();
    PostingRequest req;
    try {
      req = PostCurrent(*home, *date, in.costCode);
    } catch (const SilentAbort&) {
      return stop(EntryField::None, false);  // the engine has shown its box
    }
    last_ = req;
    const EntryDirection direction = row.deposit ? EntryDirection::Deposit : EntryDirection::Withdrawal;
    if (hooks.showReport) hooks.showReport(PostingReportText(direction, MoneyText(*home), req));
    ShowAccountWarnings(row.acName, req);
    return Finish();
  });
}

PostingRequest ForeignPosting::PostCurrent(Money home, TDateTime date, const QString& costCode) {
  const data::ForeignTransactionRow& row = Row();
  PostingRequest req;
  req.ac_name = row.acName;
  // The foreign amount follows the details in brackets, e.g. details "Hotel" with 1250 in EUR give
  // "Hotel(1,250.00EUR)". An empty cost code choice posts as kNoCostCode.
  req.details = row.details + "(" + ForeignAmountText(row.amount) + row.currencyType + ")";
  req.amount = home;
  req.cost_code = costCode.isEmpty() ? QString(kNoCostCode) : costCode;
  req.tran_type = row.tranType;
  req.tran_date = DateOf(date);
  try {
    row.deposit ? engine_.PostDeposit(req) : engine_.PostWithdrawal(req);
  } catch (const SilentAbort&) {
    // Once the account was found the posting stands and only what follows
    // it (the warnings) is lost: the row must not stay pending.
    if (req.ac_code == 0) throw;
  }
  // The returned request carries what the engine filled in; Post keeps it in last_.
  return req;
}

PendingOutcome ForeignPosting::Delete() {
  return data::AsOneOperation(dm_, [&]() -> PendingOutcome {
    // Answering No returns the default outcome, Stay, and leaves the row untouched.
    if (ConfirmYesNo("Delete - Are you sure?") == Answer::No) return {};
    return Finish();
  });
}

bool ForeignPosting::RemoveCurrent() {
  data::DeleteForeignTransaction(dm_, Row().postStamp);
  // Re-reading the list resets current_ to 0, so the form shows the first pending row.
  First();
  return !Empty();
}

PendingOutcome ForeignPosting::Finish() {
  if (RemoveCurrent()) return {PendingEnd::ShowFirst};
  InfoBox("No more foreign transactions pending");
  return {PendingEnd::Closed};
}

}  // namespace lark::ledger
