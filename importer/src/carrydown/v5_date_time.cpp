/*
 * Reads a date-and-time text into a TDateTime. The simplified text is split at its first blank:
 * the date half is tried against fixed forms and then the short date format, and the time half
 * against 24-hour and AM/PM forms.
 */
#include "importer/src/carrydown/v5_date_time.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include "common/qt/locale_format.h"

namespace lark::importer {
namespace {

std::optional<QDate> DayOf(const QString& text) {
  // Fixed forms first: the machine that converts need not be the one
  // version 5 ran on.
  for (const char* form : {"d/M/yyyy", "d.M.yyyy", "d-M-yyyy", "yyyy-M-d", "yyyy/M/d"}) {
    const QDate d = QDate::fromString(text, form);
    if (d.isValid()) return d;
  }
  if (const std::optional<TDateTime> d = ShortTextToDate(text)) return ToQDate(*d);
  return std::nullopt;
}

std::optional<QTime> TimeOf(const QString& text) {
  // No time part reads as midnight, so a date alone is accepted.
  if (text.isEmpty()) return QTime(0, 0);
  for (const char* form : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "H.mm.ss", "H.mm"}) {
    // The text is uppercased so that a lower-case "pm" still matches the AP forms.
    const QTime t = QTime::fromString(text.toUpper(), form);
    if (t.isValid()) return t;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TDateTime> V5DateTime(const QString& text) {
  const QString t = text.simplified();
  const int blank = t.indexOf(' ');
  const std::optional<QDate> day = DayOf(blank < 0 ? t : t.left(blank));
  const std::optional<QTime> time = TimeOf(blank < 0 ? QString() : t.mid(blank + 1));
  if (!day || !time) return std::nullopt;
  // For example, 14:05:36 is 50736000 ms, which adds 0.5872 of a day.
  return FromQDate(*day) + time->msecsSinceStartOfDay() / double(kMSecsPerDay);
}

}  // namespace lark::importer
