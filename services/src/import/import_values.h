// Dates and amounts as bank files write them.
//
// Amounts: digits with a decimal point or a decimal comma, optionally
// grouped in thousands by the other one of the two (or by blanks or
// apostrophes); a sign before or after the digits ("-12.50", "12.50-",
// "+30,99"), or parentheses for money going out ("(12.50)"); a currency
// sign or a three-letter currency code on either side ("$1,200.00",
// "-123,45 €", "EUR 5"); "CR" or "DR" after the digits. At most four
// decimals and fourteen whole digits. The decimal separator may be given
// (the one a file's column uses, DecimalOfColumn); when it is not, a text
// with both separators takes the last as the decimal one, and a single
// separator followed by exactly three digits groups thousands.
//
// Dates: a format names the order of day, month and year and the
// separator between them: "dd/mm/yyyy", "mm-dd-yy", "yyyy.mm.dd",
// "dd Jan yyyy", "January dd yyyy", "yyyymmdd"... Day and month have one or
// two digits; a year of two digits is put in the hundred years that end 20
// years after the reference year, a year of four digits is taken as it is,
// whatever the format says. Month names are English, short ("Jan" ... "Dec",
// "Sept" too) or long, in any case. A time after the date ("2020-05-01
// 10:30", "2020-05-01T10:30") is ignored. A text that does not read, and
// one whose parts are no calendar date (31 April, month 13), give no date
// and a reason.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::services {

// The amount of a text; nothing when it is none. `decimal` is '.' or ',',
// or QChar() to decide from the text alone.
std::optional<Money> ParseBankAmount(const QString& text, QChar decimal = QChar());
// The decimal separator most of a column's values use ('.' or ','), or
// QChar() when no value shows one.
QChar DecimalOfColumn(const QStringList& values);

// A date format's parts.
struct DateFormat {
  enum class Order { DMY, MDY, YMD, MonthDY, DMonthY, YMonthD };
  Order order = Order::DMY;
  QChar separator = '/';  // QChar() for none ("yyyymmdd")
  bool fourDigitYear = true;
  bool longMonth = false;  // "January" rather than "Jan"
  QString text;            // as offered: "dd/mm/yyyy"
};

// Every format offered, grouped by separator ("/", "-", ".", "<space>", ",",
// "<none>"), each group in the order the window lists them.
const std::vector<DateFormat>& AllDateFormats();
QStringList DateSeparatorNames();
// The formats of one separator name ("/", "<space>", "<none>"...).
QStringList DateFormatsOf(const QString& separatorName);
QString SeparatorNameOf(const DateFormat& f);
std::optional<DateFormat> FindDateFormat(const QString& text);

struct DateReading {
  std::optional<TDateTime> date;
  QString reason;  // why there is no date
};
DateReading ReadBankDate(const QString& text, const DateFormat& format, int referenceYear);

// The format that reads every non-empty value as a real date; among several,
// the first of the list with the day before the month unless `monthFirst`.
// When none reads them all, the one that reads the most; nothing when no
// format reads any.
std::optional<DateFormat> SuggestDateFormat(const QStringList& values, int referenceYear, bool monthFirst = false);

// The same format with the day and the month the other way round
// ("dd/mm/yyyy" and "mm/dd/yyyy"); nothing for formats without both.
std::optional<DateFormat> SwappedDateFormat(const DateFormat& f);

// Which way round a file's dates are written when each of them reads both
// day first and month first (given here in file order, read each way): the
// reading under which the rows keep one order (oldest or newest first) where
// the other does not; else the one whose dates lie far closer together (a
// statement covers days or weeks, while the wrong reading spreads days 1 to
// 12 over as many months). Nothing when the dates cannot tell.
std::optional<bool> DayFirstByDates(const std::vector<TDateTime>& dayFirst, const std::vector<TDateTime>& monthFirst);

}  // namespace lark::services
