/*
 * Carries out the own-reminder windows' actions on the TOwnReminders table. Adding and saving both
 * refuse an empty text, work out the due date with FirstDueDate and cut the text to
 * kOwnTextLength. Reminders are then generated and the display filled: at once when adding, and at
 * Finish when editing. The editor loads every row into memory with its bookmark, in index order,
 * and writes through the current row's bookmark. It reloads afterwards so the list matches the
 * table.
 */
#include "services/src/reminders/own_reminder_forms.h"

#include <algorithm>

#include "common/qt/text_qt.h"
#include "data/src/own_reminder_table.h"

namespace lark::services {
namespace {

constexpr char kEmptyText[] = "Please enter a reminder message";

// Text of only spaces counts as missing.
bool TextMissing(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QString DateNoteFor(const QString& period) {
  if (period == kPeriodAnnual) return "and annually on this date thereafter";
  if (period == kPeriodQuarterly) return "and quarterly thereafter";
  return {};
}

OwnSaveResult AddOwnReminderFrom(data::TDM& dm, Reminders& reminders, const OwnReminderInput& in) {
  if (TextMissing(in.text)) return {false, Warning(kEmptyText)};
  OwnReminder r;
  r.period = in.period;
  r.nextDate = FirstDueDate(in.period, in.date, in.day, reminders.Today());
  // Only monthly reminders keep the day; others store 1.
  r.dayOfMonth = AsksForDay(in.period) ? in.day : 1;
  r.details = in.text.left(kOwnTextLength);
  AppendOwnReminder(dm, r);
  reminders.GenerateReminders();
  reminders.FillReminderDisplay();
  return {true, std::nullopt};
}

OwnReminderEditor::OwnReminderEditor(data::TDM& dm, Reminders& reminders)
    : dm_(dm), reminders_(reminders), table_(dm, data::ownreminder::kObject) {
  // The index is set before opening so that Load walks the rows in period and details order.
  table_->SetIndexName(data::ownreminder::kPeriodDetailsIndex);
  table_->Open();
  Load(nullptr);
}

// Rebuilds the rows from the table. The position goes to the row whose bookmark equals keep, or to
// the first row when keep is null or not found.
void OwnReminderEditor::Load(const engine::TBookmark* keep) {
  engine::TTblTable& t = *table_;
  rows_.clear();
  pos_ = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    Row r;
    r.reminder.period = QStringFromWin1252(t.FieldByName(data::ownreminder::kPeriod).AsString());
    r.reminder.nextDate = t.FieldByName(data::ownreminder::kNextTranDate).AsDateTime();
    r.reminder.dayOfMonth = t.FieldByName(data::ownreminder::kDayofMonth).AsInteger();
    r.reminder.details = QStringFromWin1252(t.FieldByName(data::ownreminder::kDetails).AsString());
    r.mark = t.GetBookmark();
    if (keep && r.mark == *keep) pos_ = static_cast<int>(rows_.size());
    rows_.push_back(std::move(r));
  }
}

void OwnReminderEditor::Next() {
  // Stays on the last row rather than wrapping; Previous likewise stops at the first.
  if (pos_ + 1 < Count()) ++pos_;
}

void OwnReminderEditor::Previous() {
  if (pos_ > 0) --pos_;
}

std::vector<OwnReminder> OwnReminderEditor::All() const {
  std::vector<OwnReminder> all;
  for (const Row& r : rows_) all.push_back(r.reminder);
  return all;
}

void OwnReminderEditor::Select(int row) {
  // An out-of-range row is ignored and the position kept.
  if (row >= 0 && row < Count()) pos_ = row;
}

OwnSaveResult OwnReminderEditor::Save(const OwnReminderInput& in) {
  // With no rows nothing is saved and no notice is given.
  if (Empty()) return {};
  if (TextMissing(in.text)) return {false, Warning(kEmptyText)};
  const OwnReminder& old = Current();
  const bool monthly = AsksForDay(old.period);
  TDateTime next = FirstDueDate(old.period, in.date, in.day, reminders_.Today());
  // Take a monthly reminder on day 10 that has already moved on to next month's 10th. When only
  // its text changes, it is not set back to this month's 10th.
  if (monthly && in.day == old.dayOfMonth && DateOf(old.nextDate) > next) next = DateOf(old.nextDate);
  const engine::TBookmark mark = rows_[pos_].mark;
  engine::TTblTable& t = *table_;
  t.GotoBookmark(mark);
  t.Edit();
  // The period is not written, so it stays as stored.
  t.FieldByName(data::ownreminder::kDayofMonth).SetAsInteger(monthly ? in.day : 1);
  t.FieldByName(data::ownreminder::kNextTranDate).SetAsDateTime(next);
  t.FieldByName(data::ownreminder::kDetails).SetAsString(QStringToWin1252(in.text.left(kOwnTextLength)));
  t.Post();
  // Reloading with the bookmark keeps the edited row current even when its new text moves it in
  // the index order.
  Load(&mark);
  return {true, std::nullopt};
}

bool OwnReminderEditor::Delete() {
  if (Empty()) return false;
  const int at = pos_;
  table_->GotoBookmark(rows_[pos_].mark);
  table_->Delete();
  Load(nullptr);
  // The position stays at the same index, or goes to the new last row when the deleted one was
  // last. For example, deleting index 4 of five rows leaves index 3.
  pos_ = std::min(at, Count() - 1);
  if (pos_ < 0) pos_ = 0;
  return !Empty();
}

void OwnReminderEditor::Finish() {
  table_->Close();
  reminders_.GenerateReminders();
  reminders_.FillReminderDisplay();
}

}  // namespace lark::services
