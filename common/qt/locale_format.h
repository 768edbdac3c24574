// Money and dates as the user sees and types them: the decimal separator and
// the short date format of the current QLocale (QLocale::setDefault in tests).
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark {

// Shortest exact amount text with the locale's decimal separator ("12,5").
QString MoneyToLocaleText(Money m, const QLocale& locale = QLocale());
// Fixed two decimals with the locale's separator ("1234,50"); no grouping.
QString MoneyToFixed2Text(Money m, const QLocale& locale = QLocale());
// Money as grids and labels show it: two decimals with the locale's decimal
// separator, thousands grouped with its group separator ("-1,234,567.50").
QString MoneyToDisplayText(Money m, const QLocale& locale = QLocale());
// The same followed by a blank and the currency for an amount in a foreign
// currency ("1,234.50 USD"); `currency` empty: home currency, no suffix.
QString MoneyToDisplayText(Money m, const QString& currency, const QLocale& locale = QLocale());
// One sign convention for every balance: as stored, below zero is money
// owed (a card, a loan, an overdraft), above zero money in credit. A label
// shows a balance owed with its sign and the word ("-1,234.56 owed").
QString BalanceText(Money m, const QLocale& locale = QLocale());
inline constexpr char kOwedLegend[] =
    "A balance below zero (in red) is money owed, on a card or a loan as on any account; above zero, money in "
    "credit.";
// Amount typed with the locale's decimal separator (and its minus sign);
// nothing for text that is not an amount.
std::optional<Money> MoneyFromLocaleText(const QString& text, const QLocale& locale = QLocale());

// The locale's short date format, with a two-digit year widened to four
// digits so that every date from year 1 to 9999 survives a round trip.
QString ShortDateFormat(const QLocale& locale = QLocale());
// Date part of dt in that format.
QString DateToShortText(TDateTime dt, const QLocale& locale = QLocale());
// Parses a date written in the locale's order of day, month and year. The
// parts may be separated by any punctuation or blanks. A year of three or four
// digits is taken as written. A year of one or two digits is placed in the
// hundred-year window that ends 20 years after referenceYear (default: this
// year), so in 2026 "45" means 2045 and "47" means 1947. Returns nothing for
// text that is not a valid date.
std::optional<TDateTime> ShortTextToDate(const QString& text, const QLocale& locale = QLocale(),
                                         int referenceYear = 0);
// A date as Qt's date widgets hold it, and back (0 for an invalid date).
QDate ToQDate(TDateTime dt);
TDateTime FromQDate(const QDate& d);

// The century rule on its own: full year for a two-digit year.
int ExpandTwoDigitYear(int yy, int referenceYear);

}  // namespace lark
