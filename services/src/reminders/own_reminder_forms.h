// The rules of the own-reminder windows: adding a reminder, and walking,
// editing and deleting them one at a time in the order of period and text.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/src/table_handle.h"
#include "services/src/reminders/own_reminders.h"
#include "services/src/reminders/reminders.h"
#include "services/src/users/notice.h"

namespace lark::services {

// What the window holds: the period, the chosen date (all but monthly), the
// day of the month (monthly) and the text.
struct OwnReminderInput {
  QString period;
  TDateTime date = 0;
  int day = 1;
  QString text;
};

struct OwnSaveResult {
  bool saved = false;
  std::optional<Notice> notice;
};

// The note beside the date: "and annually on this date thereafter",
// "and quarterly thereafter", or nothing.
QString DateNoteFor(const QString& period);
// Whether the window asks for a day of the month instead of a date.
inline bool AsksForDay(const QString& period) { return period == kPeriodMonthly; }

// Appends the reminder with its first due date, then generates the reminders
// and fills the display. An empty text is refused.
OwnSaveResult AddOwnReminderFrom(data::TDM& dm, Reminders& reminders, const OwnReminderInput& in);

class OwnReminderEditor {
 public:
  OwnReminderEditor(data::TDM& dm, Reminders& reminders);

  bool Empty() const { return rows_.empty(); }
  int Position() const { return pos_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  const OwnReminder& Current() const { return rows_[pos_].reminder; }
  void Next();
  void Previous();
  // Every reminder in the order shown; Select goes to one of them.
  std::vector<OwnReminder> All() const;
  void Select(int row);

  // Stores the day, the next due date (computed as when adding) and the
  // text of the current reminder; its period stays. A monthly reminder
  // whose day is unchanged keeps a later stored date, so that a reminder
  // already produced for this month does not come again.
  OwnSaveResult Save(const OwnReminderInput& in);
  // Deletes the current reminder; false when none is left.
  bool Delete();
  // Closing: the reminders generated and the display filled.
  void Finish();

 private:
  struct Row {
    OwnReminder reminder;
    engine::TBookmark mark;
  };
  void Load(const engine::TBookmark* keep);

  data::TDM& dm_;
  Reminders& reminders_;
  data::TableHandle table_;
  std::vector<Row> rows_;
  int pos_ = 0;
};

}  // namespace lark::services
