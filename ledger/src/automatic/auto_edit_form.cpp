/*
 * Drives one instruction edit form over the table of a single kind. Reload copies every row's
 * PostStamp and details into stamps_ and details_ in table order, and Load fetches the row at pos_
 * by locating its PostStamp, so a position means something only until the next Reload. BeginEdit
 * copies current_ into pending_; ToggleStop changes only pending_, and Save checks the input,
 * writes the row and reloads. View shows pending_ while editing and current_ otherwise. Save,
 * ToggleStop and Delete each run inside data::AsOneOperation.
 */
#include "ledger/src/automatic/auto_edit_form.h"

#include <cmath>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/table_handle.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {
namespace {

// A date of 0 is an empty field, so it is shown as empty text rather than as the zero date.
QString DateText(TDateTime d) { return d == 0 ? QString() : DateToShortText(d); }

QString AccountName(data::TDM& dm, int code) {
  const std::optional<data::AccountRow> a = data::FindAccountByCode(dm, code);
  return a ? a->name : QString("Error");
}

}  // namespace

// today_ keeps only the date part, so the stop-date check in ToggleStop compares whole days.
AutoEditForm::AutoEditForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, TDateTime today)
    : dm_(dm), dc_(dc), info_(KindInfo(kind)), today_(DateOf(today)) {
  Reload();
}

void AutoEditForm::Reload() {
  // The stamp on screen is taken before the lists are rebuilt. If the same exact stamp appears
  // more than once, the last match sets pos_; if none matches, pos_ stays 0.
  const TDateTime shown = current_.postStamp;
  stamps_.clear();
  details_.clear();
  for (const AutoInstruction& r : Instructions(dm_, info_.kind)) {
    stamps_.push_back(r.postStamp);
    details_.push_back(r.details);
  }
  pos_ = 0;
  for (size_t i = 0; i < stamps_.size(); ++i)
    if (stamps_[i] == shown) pos_ = static_cast<int>(i);
  Load();
}

void AutoEditForm::Load() {
  current_ = AutoInstruction{};
  // On an empty table current_ stays a default instruction, which is what View then shows.
  if (stamps_.empty()) return;
  // The row by its PostStamp (the table order was taken by Reload).
  data::TableHandle t(dm_, info_.object);
  t->Open();
  t->First();
  if (t->Locate(autoinstr::kPostStamp, engine::TTblValue::OfDateTime(stamps_[pos_])))
    current_ = ReadInstruction(*t, info_.kind);
}

AutoEditView AutoEditForm::View() const {
  AutoEditView v;
  // While editing, the form shows the pending copy, so a stop toggle is visible before it is
  // saved.
  const AutoInstruction& r = editing_ ? pending_ : current_;
  v.details = r.details;
  v.account = AccountName(dm_, r.acCode);
  if (info_.kind == AutoKind::Transfer) v.toAccount = AccountName(dm_, r.toAcCode);
  v.startText = DateText(r.startDate);
  v.stopText = DateText(r.stopDate);
  v.nextText = DateText(r.tranDate);
  v.period = r.period;
  v.amountText = MoneyText(r.amount);
  // The day field appears only for monthly instructions; a stored 0 means not entered and gives
  // empty text.
  v.showDay = r.period == kMonthly;
  if (v.showDay && r.dayOfMonth > 0) v.dayText = QString::number(r.dayOfMonth);
  // Every Expired value other than live or closed is shown as "Stopped".
  v.state = r.expired == kLive ? "Active" : r.expired == kAccountClosed ? "Closed" : "Stopped";
  v.stopButton = r.expired == kLive ? "Stop Transaction" : "Start Transaction";
  v.continuous = r.continuous;
  if (info_.HasCostCode()) {
    v.costCodes = CostCodeChoices(dm_, dc_, r.tranDate, r.costCode, kNoCostCode);
    // Red when the stored cost code is not one of the choices offered for the due date.
    v.costCodeRed = IndexOfExact(v.costCodes.items, r.costCode) < 0;
  }
  v.atFirst = pos_ == 0;
  // On an empty table Count is 0, so atFirst and atLast are both true.
  v.atLast = pos_ + 1 >= Count();
  return v;
}

void AutoEditForm::Previous() {
  if (pos_ > 0) GotoPosition(pos_ - 1);
}

void AutoEditForm::Next() {
  if (pos_ + 1 < Count()) GotoPosition(pos_ + 1);
}

void AutoEditForm::GotoPosition(int pos) {
  // Out-of-range positions are ignored, so Delete's GotoPosition(-1) after removing the only row
  // does nothing.
  if (pos < 0 || pos >= Count()) return;
  pos_ = pos;
  Load();
}

bool AutoEditForm::GotoStamp(TDateTime postStamp) {
  for (int i = 0; i < Count(); ++i)
    if (std::abs(stamps_[i] - postStamp) <= 0.5 / 86400) {
      GotoPosition(i);
      return true;
    }
  return false;
}

QStringList AutoEditForm::FinderEntries() const {
  QStringList list;
  for (const QString& d : details_) list << d;
  return list;
}

void AutoEditForm::GotoDetails(const QString& text) {
  for (int i = 0; i < Count(); ++i)
    if (details_[i].compare(text, Qt::CaseInsensitive) == 0) return GotoPosition(i);
  GotoPosition(0);
}

void AutoEditForm::BeginEdit() {
  // Nothing can be edited on an empty table, so editing_ stays false and Save and ToggleStop
  // return Stop.
  if (stamps_.empty()) return;
  editing_ = true;
  pending_ = current_;
}

AutoResult AutoEditForm::ToggleStop(const QString& stopText) {
  return data::AsOneOperation(dm_, [&]() -> AutoResult {
    if (!editing_) return AutoResult::Stop();
    if (pending_.expired == kLive) {
      pending_.expired = kStopped;
      return AutoResult::Done();
    }
    // An instruction closed with its account cannot be restarted here.
    if (pending_.expired == kAccountClosed) return AutoResult::Stop();
    // A stop date typed but not yet saved counts; unreadable text falls back to the stored stop
    // date. With today 10 January and a stored stop of 5 January, typing 20 January lets the
    // instruction restart.
    const std::optional<TDateTime> typed = ShortTextToDate(stopText.trimmed());
    const TDateTime stop = typed ? *typed : pending_.stopDate;
    if (!pending_.continuous && today_ >= stop) {
      WarningBox("You must change stop date to a future date first");
      return AutoResult::Stop(AutoField::StopDate);
    }
    pending_.expired = kLive;
    return AutoResult::Done();
  });
}

AutoResult AutoEditForm::Save(const AutoEditInput& in) {
  return data::AsOneOperation(dm_, [&]() -> AutoResult {
    if (!editing_) return AutoResult::Stop();
    // Transfers carry no cost code and skip this check.
    if (info_.HasCostCode() && in.costCode.isEmpty()) {
      WarningBox("Please enter a costcode");
      return AutoResult::Stop(AutoField::CostCode);
    }
    const std::optional<Money> amount = ReadAmount(in.amountText);
    if (!amount) return AutoResult::Stop(AutoField::Amount, true);
    if (amount->IsZero() || amount->IsNegative()) {
      WarningBox(amount->IsZero() ? "Zero amounts not allowed - please put in correct amount"
                                  : "Amount can not be negative - please re-enter");
      return AutoResult::Stop(AutoField::Amount, true);
    }
    AutoInstruction row = pending_;
    // Continuous instructions keep their stored stop date untouched.
    if (!row.continuous) {
      const std::optional<TDateTime> stop = ReadStopDate(in.stopText);
      if (!stop) return AutoResult::Stop(AutoField::StopDate, true);
      row.stopDate = *stop;
    }
    if (row.period == kMonthly) {
      if (!CheckDayOfMonth(in.dayText, true)) return AutoResult::Stop(AutoField::DayOfMonth, true);
      row.dayOfMonth = in.dayText.trimmed().toInt();
      // With today 10 March, start 1 January and day 5, the 5 March date is already past, so the
      // due date becomes 5 April.
      row.tranDate = MonthlyDueFrom(today_, row.startDate, row.dayOfMonth);
      // Saved on a day the instruction has already posted (start-up posts
      // the due day before the user can edit): that day must not come due
      // again, or the next start posts it a second time.
      const TDateTime posted = LastPostedDate(dm_, row.postStamp);
      while (row.tranDate <= posted) row.tranDate = NextDueDate(kMonthly, row.tranDate, row.dayOfMonth);
    }
    // Non-monthly instructions keep their stored due date.
    row.amount = *amount;
    if (info_.HasCostCode()) row.costCode = in.costCode;
    UpdateInstruction(dm_, info_.kind, row);
    editing_ = false;
    // The saved row stays on screen because its PostStamp is unchanged.
    Reload();
    return AutoResult::Done();
  });
}

void AutoEditForm::CancelEdit() {
  editing_ = false;
  // Discards pending_ and reads the row from the table again.
  Load();
}

bool AutoEditForm::Delete() {
  return data::AsOneOperation(dm_, [&]() -> bool {
    if (stamps_.empty() || ConfirmYesNo("Delete - Are you sure?") != Answer::Yes) return false;
    DeleteInstruction(dm_, info_.kind, current_.postStamp);
    editing_ = false;
    const int pos = pos_;
    // A stamp of 0 stops Reload from searching for the deleted row. Removing row 3 of 3 (pos 2)
    // leaves Count 2, so the form moves to position 1.
    current_.postStamp = 0;
    Reload();
    GotoPosition(std::min(pos, Count() - 1));
    return true;
  });
}

}  // namespace lark::ledger
