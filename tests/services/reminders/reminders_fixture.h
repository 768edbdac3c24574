// A data set with the cache module for the reminder tests: rows of the three
// reminder tables written and read back as plain values, and a clock that the
// test sets.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/reminder_tables.h"
#include "services/src/reminders/reminders.h"
#include "tests/data/data_fixture.h"
#include "tests/support/fixture_values.h"

namespace lark::fixture {

inline QString Short(TDateTime d) { return DateToShortText(d); }

struct DisplayRow {
  QString text;
  TDateTime date = 0;
  bool operator==(const DisplayRow& o) const { return text == o.text && date == o.date; }
};

struct RemindersData {
  DataSet ds;
  data::TDM& dm;
  std::unique_ptr<data::Tdc> dc;
  TDateTime today = Day(2025, 3, 15);
  services::Reminders reminders{dm, dc.get(), [this] { return today + 0.6; }};

  RemindersData() : dm(ds.Bind()), dc(std::make_unique<data::Tdc>()) { data::CreateWorkingTables(dm, *dc); }
  ~RemindersData() { data::DropWorkingTables(*dc); }

  void AddAccountReminder(const QString& type, const QString& account, int day, TDateTime next) {
    data::AppendAccountReminder(
        dm, {"Monthly", true, type, account, day, next, type == "Pay" ? "Payment Due" : "Statement Due"});
  }
  TDateTime AccountNext(const QString& account, const QString& type) {
    for (const data::AccountReminderRow& r : data::AccountReminders(dm))
      if (r.account == account && r.remType == type) return r.nextDate;
    return 0;
  }
  // Rows of TReminderDisp or of the display cache.
  std::vector<DisplayRow> Display() {
    std::vector<DisplayRow> rows;
    for (const data::ReminderDisplayRow& r : data::ReminderDisplayRows(dm)) rows.push_back({r.message, r.dispDate});
    return rows;
  }
  std::vector<DisplayRow> Cache() { return Rows(dc->Table(data::reminderdisp::kCache)); }
  std::vector<QString> DisplayTexts() {
    std::vector<QString> r;
    for (const DisplayRow& d : Display()) r.push_back(d.text);
    return r;
  }
  // Types `mark` into the Clear column of the cache row with `text`.
  void MarkInCache(const QString& text, const QString& mark) {
    engine::TTblTable& c = dc->Table(data::reminderdisp::kCache);
    for (c.First(); !c.Eof(); c.Next())
      if (QStringFromWin1252(c.FieldByName(data::reminderdisp::kMessagetxt).AsString()) == text) {
        c.Edit();
        c.FieldByName(data::reminderdisp::kClear).SetAsString(QStringToWin1252(mark));
        c.Post();
      }
  }

 private:
  // The cache is the main window's: it stays open.
  std::vector<DisplayRow> Rows(engine::TTblTable& t) {
    if (!t.Active()) t.Open();
    std::vector<DisplayRow> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({QStringFromWin1252(t.FieldByName(data::reminderdisp::kMessagetxt).AsString()),
                      t.FieldByName(data::reminderdisp::kDispDate).AsDateTime()});
    return rows;
  }
};

}  // namespace lark::fixture
