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
#include "data/src/table_handle.h"
#include "services/src/reminders/reminders.h"
#include "tests/data/data_fixture.h"

namespace lark::fixture {

inline TDateTime Day(int y, int m, int d) { return *EncodeDate(y, m, d); }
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
    data::TableHandle h(dm, "TReminders");
    h->Open();
    h->Append();
    h->FieldByName("Period").SetAsString("Monthly");
    h->FieldByName("System").SetAsBoolean(true);
    h->FieldByName("RemType").SetAsString(QStringToWin1252(type));
    h->FieldByName("Account").SetAsString(QStringToWin1252(account));
    h->FieldByName("Monthday").SetAsInteger(day);
    h->FieldByName("NextDate").SetAsDateTime(next);
    h->FieldByName("Messagetxt").SetAsString(type == "Pay" ? "Payment Due" : "Statement Due");
    h->Post();
  }
  TDateTime AccountNext(const QString& account, const QString& type) {
    data::TableHandle h(dm, "TReminders");
    h->Open();
    for (h->First(); !h->Eof(); h->Next())
      if (h->FieldByName("Account").AsString() == QStringToWin1252(account) &&
          h->FieldByName("RemType").AsString() == QStringToWin1252(type))
        return h->FieldByName("NextDate").AsDateTime();
    return 0;
  }
  // Rows of TReminderDisp (object "TReminderDisp") or of the display cache.
  std::vector<DisplayRow> Display() { return Rows(dm.Table("TReminderDisp"), true); }
  std::vector<DisplayRow> Cache() { return Rows(dc->Table("TCacheReminders"), false); }
  std::vector<QString> DisplayTexts() {
    std::vector<QString> r;
    for (const DisplayRow& d : Display()) r.push_back(d.text);
    return r;
  }
  // Types `mark` into the Clear column of the cache row with `text`.
  void MarkInCache(const QString& text, const QString& mark) {
    engine::TTblTable& c = dc->Table("TCacheReminders");
    for (c.First(); !c.Eof(); c.Next())
      if (QStringFromWin1252(c.FieldByName("Messagetxt").AsString()) == text) {
        c.Edit();
        c.FieldByName("Clear").SetAsString(QStringToWin1252(mark));
        c.Post();
      }
  }

 private:
  std::vector<DisplayRow> Rows(engine::TTblTable& t, bool closeAfter) {
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    std::vector<DisplayRow> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back(
          {QStringFromWin1252(t.FieldByName("Messagetxt").AsString()), t.FieldByName("DispDate").AsDateTime()});
    if (closeAfter && !wasOpen) t.Close();
    return rows;
  }
};

}  // namespace lark::fixture
