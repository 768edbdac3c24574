/*
 * Keeps account reminders in the reminder table and turns due ones from it and from the
 * own-reminder table into rows of the display table. It also mirrors that table into the display
 * cache the grid edits. GenerateReminders loads the settings once and runs account generation,
 * then own generation, against the same date. ProcessClearedReminders reads the Clear marks from
 * the cache, deletes the matching display rows and then rebuilds the cache through
 * FillReminderDisplay. The clock is injected, so Today is the supplied function's result cut to
 * its date.
 */
#include "services/src/reminders/reminders.h"

#include <vector>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/own_reminder_table.h"
#include "data/src/reminder_tables.h"
#include "data/src/table_handle.h"
#include "services/src/reminders/own_reminders.h"

namespace lark::services {
namespace {

using engine::TTblTable;
using engine::TTblValue;

namespace rem = data::reminder;
namespace shown = data::reminderdisp;

// Table and Text convert between QString and the Win1252 byte strings the tables hold. Text casts
// away const so that it can call FieldByName on a const table.
std::string Table(const QString& s) { return QStringToWin1252(s); }
QString Text(const TTblTable& t, const char* field) {
  return QStringFromWin1252(const_cast<TTblTable&>(t).FieldByName(field).AsString());
}

// The text as the display table keeps it, so that a comparison with a stored
// text sees what was stored.
QString Stored(const QString& text) { return text.left(kMessageWidth); }

}  // namespace

// Example: with today the 20th of a month, day 15 is before 20, so MonthsOn moves one month on to
// the 15th of the next month; day 20 or 25 stays in this month.
TDateTime NextMonthDay(int day, TDateTime today) {
  const CivilDate t = DecodeDate(today);
  const TDateTime thisMonth = MonthDay(t.year, t.month, day);
  return day < t.day ? MonthsOn(thisMonth, 1, day) : thisMonth;
}

Reminders::Reminders(data::TDM& dm, data::Tdc* display, Clock today)
    : dm_(dm), dc_(display), today_(std::move(today)) {}

TDateTime Reminders::Today() const { return DateOf(today_()); }

void Reminders::AddSystemReminder(const QString& period, bool system, const QString& remType, const QString& message,
                                  int day, const QString& accountName) {
  // Example: day 10 with today the 5th gives the 10th of this month. An old row with day 10 whose
  // next date is the 10th of next month keeps that later date. An old row with another day starts
  // again from the computed date.
  TDateTime next = NextMonthDay(day, Today());
  if (const auto old = data::FindAccountReminder(dm_, accountName, remType)) {
    if (old->monthday == day && DateOf(old->nextDate) > next) next = DateOf(old->nextDate);
  }
  data::PutAccountReminder(dm_, {period, system, remType, accountName, day, next, message});
}

void Reminders::RemoveSystemReminder(bool system, const QString& remType, const QString& accountName) {
  data::TableHandle h(dm_, rem::kObject);
  TTblTable& t = *h;
  t.Open();
  const std::vector<TTblValue> key = {TTblValue(system), TTblValue(Table(remType)), TTblValue(Table(accountName))};
  const std::string fields = std::string(rem::kSystem) + ";" + rem::kRemType + ";" + rem::kAccount;
  // Each pass locates from the first row again, so every matching row goes, not only the first.
  // Matching ignores case on the type and the account.
  for (t.First(); t.Locate(fields, key, engine::loCaseInsensitive); t.First()) t.Delete();
}

void Reminders::RemoveAccountReminders(const QString& accountName) {
  data::TableHandle h(dm_, rem::kObject);
  TTblTable& t = *h;
  t.Open();
  const std::string name = Table(accountName);
  // Deleting moves to the following row, which is tested in turn.
  for (t.First(); !t.Eof();) {
    // Unlike RemoveSystemReminder, this compares the stored bytes, so an account name that differs
    // only in case is kept.
    if (t.FieldByName(rem::kAccount).AsString() == name)
      t.Delete();
    else
      t.Next();
  }
}

void Reminders::GenerateReminders() {
  const ReminderSettings s = LoadReminderSettings(dm_);
  const TDateTime today = Today();
  GenerateAccountReminders(s, today);
  GenerateOwnReminders(s, today);
}

// A reminder is due when its date lies within the days ahead, counted from
// today: with 0 days ahead only today's and earlier ones are.
void Reminders::GenerateAccountReminders(const ReminderSettings& s, TDateTime today) {
  data::TableHandle h(dm_, rem::kObject);
  TTblTable& t = *h;
  t.SetIndexName(rem::kAccountIndex);
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    const bool payment = Text(t, rem::kRemType) == ledger::kRemTypePayment;
    const int ahead = payment ? s.paymentAhead : s.statementAhead;
    const TDateTime due = DateOf(t.FieldByName(rem::kNextDate).AsDateTime());
    // Example: today the 1st and 3 days ahead give a cutoff of the 5th. A row due on the 4th is
    // shown, and one due on the 5th is passed over.
    if (due >= today + ahead + 1) continue;
    const QString account = Text(t, rem::kAccount);
    QString message = QString(payment ? "Payment Due: " : "Statement Due: ") + DateToShortText(due) + " for " + account;
    if (s.showBalance) {
      if (const auto a = data::FindAccountByName(dm_, account))
        message += " - Balance is " + MoneyToLocaleText(a->balance) + " as of " + DateToShortText(today);
    }
    // Unique is set because the message carries the due date: a run that finds the same reminder
    // again adds no second row.
    AddDisplayRow(message, due, true);
    const int day = t.FieldByName(rem::kMonthday).AsInteger();
    t.Edit();
    // Moves one month on from the due date, on the stored monthday or, when that is 0 or less, on
    // the due date's own day.
    t.FieldByName(rem::kNextDate).SetAsDateTime(MonthsOn(due, 1, day > 0 ? day : DecodeDate(due).day));
    t.Post();
  }
}

void Reminders::GenerateOwnReminders(const ReminderSettings& s, TDateTime today) {
  data::TableHandle h(dm_, data::ownreminder::kObject);
  TTblTable& t = *h;
  t.SetIndexName(data::ownreminder::kDetailsIndex);
  t.Open();
  // A deleted one-off leaves the cursor on the following row, which is
  // considered in turn.
  for (t.First(); !t.Eof();) {
    const TDateTime due = DateOf(t.FieldByName(data::ownreminder::kNextTranDate).AsDateTime());
    // Same cutoff rule as the account reminders, counted with ownAhead.
    if (due >= today + s.ownAhead + 1) {
      t.Next();
      continue;
    }
    // Unique is not set, so own reminders are appended even when an equal text is already shown.
    AddDisplayRow("Own Reminder: " + DateToShortText(due) + " : " + Text(t, data::ownreminder::kDetails), due, false);
    const auto next = NextOwnDate(Text(t, data::ownreminder::kPeriod), due,
                                  t.FieldByName(data::ownreminder::kDayofMonth).AsInteger());
    // When NextOwnDate yields no further date, the reminder has no next occurrence: its row is
    // deleted instead of advanced.
    if (!next) {
      t.Delete();
      continue;
    }
    t.Edit();
    t.FieldByName(data::ownreminder::kNextTranDate).SetAsDateTime(*next);
    t.Post();
    t.Next();
  }
}

void Reminders::AddDisplayRow(const QString& message, TDateTime dispDate, bool unique) {
  // The text is cut to kMessageWidth before the uniqueness check, so Locate compares against the
  // same text that would be written.
  const std::string text = Table(Stored(message));
  data::TableHandle h(dm_, shown::kObject);
  TTblTable& t = *h;
  t.Open();
  if (unique) {
    t.First();
    if (t.Locate(shown::kMessagetxt, TTblValue(text), engine::loCaseInsensitive)) return;
  }
  t.Append();
  t.FieldByName(shown::kDispDate).SetAsDateTime(dispDate);
  t.FieldByName(shown::kMessagetxt).SetAsString(text);
  t.FieldByName(shown::kClear).SetAsString("n");
  t.Post();
}

void Reminders::FillReminderDisplay() {
  if (!dc_) return;
  TTblTable& cache = dc_->Table(shown::kCache);
  if (!cache.Active()) cache.Open();
  // An unposted insert or edit in the cache is cancelled before the cache is emptied, so that edit
  // is lost here.
  if (cache.State() != engine::TDataSetState::dsBrowse) cache.Cancel();
  // Delete moves to the following row, so deleting until Eof empties the cache.
  for (cache.First(); !cache.Eof();) cache.Delete();
  data::TableHandle h(dm_, shown::kObject);
  TTblTable& t = *h;
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    cache.Append();
    cache.FieldByName(shown::kMessagetxt).SetAsString(t.FieldByName(shown::kMessagetxt).AsString());
    cache.FieldByName(shown::kClear).SetAsString(t.FieldByName(shown::kClear).AsString());
    cache.FieldByName(shown::kDispDate).SetAsDateTime(t.FieldByName(shown::kDispDate).AsDateTime());
    cache.Post();
  }
  // The cursor is left on the first row for the grid.
  cache.First();
}

int Reminders::ProcessClearedReminders() {
  if (!dc_) return 0;
  TTblTable& cache = dc_->Table(shown::kCache);
  // An inactive cache has no marks to read: it is filled and 0 returned.
  if (!cache.Active()) {
    FillReminderDisplay();
    return 0;
  }
  int cleared = 0;
  // A pending grid edit is posted first, so a "y" just typed into Clear counts.
  if (cache.State() != engine::TDataSetState::dsBrowse) cache.Post();
  data::TableHandle h(dm_, shown::kObject);
  TTblTable& disp = *h;
  disp.Open();
  // Delete moves the cache cursor on by itself, so only unmarked rows call Next.
  for (cache.First(); !cache.Eof();) {
    if (Text(cache, shown::kClear).trimmed().toUpper() != "Y") {
      cache.Next();
      continue;
    }
    const std::vector<TTblValue> key = {TTblValue(cache.FieldByName(shown::kMessagetxt).AsString()),
                                        TTblValue::Date(cache.FieldByName(shown::kDispDate).AsDateTime())};
    disp.First();
    // The display row is found by text and date together. A marked cache row with no display row
    // is still removed and counted.
    if (disp.Locate(std::string(shown::kMessagetxt) + ";" + shown::kDispDate, key, engine::loCaseInsensitive))
      disp.Delete();
    cache.Delete();
    ++cleared;
  }
  disp.Close();
  // Refilling makes the cache again a copy of the display table, which the grid shows after the
  // call.
  FillReminderDisplay();
  return cleared;
}

int ProcessReminders(data::TDM& dm, data::Tdc* display, Reminders::Clock today) {
  return Reminders(dm, display, std::move(today)).ProcessClearedReminders();
}

}  // namespace lark::services
