/*
 * Converts Money and dates between their plain forms and a QLocale's text. Money is formatted by
 * its own ToText and ToFixed2 with an ASCII separator, and only then gets the locale's separator,
 * so amounts never pass through a double. Parsing undoes the same steps before Money::Parse. Short
 * dates use the locale's short format with a four-digit year, and parsing reads three numbers in
 * the order the format lists day, month and year.
 */
#include "common/qt/locale_format.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace lark {
namespace {

// The locale's decimal separator as one ASCII character, or 0 when it is not
// one (the text is then normalised to '.').
char AsciiDecimalPoint(const QLocale& locale) {
  const QString dp = locale.decimalPoint();
  if (dp.size() == 1 && dp.at(0).unicode() < 0x80) return static_cast<char>(dp.at(0).unicode());
  return 0;
}

QString WithLocaleSeparator(const std::string& plain, const QLocale& locale) {
  QString s = QString::fromStdString(plain);
  // The text was built with '.' only when the separator is not ASCII, so only then is it swapped;
  // otherwise Money already used the locale's character.
  if (!AsciiDecimalPoint(locale)) s.replace('.', locale.decimalPoint());
  return s;
}

}  // namespace

QString MoneyToLocaleText(Money m, const QLocale& locale) {
  const char dp = AsciiDecimalPoint(locale);
  return WithLocaleSeparator(m.ToText(dp ? dp : '.'), locale);
}

QString MoneyToFixed2Text(Money m, const QLocale& locale) {
  const char dp = AsciiDecimalPoint(locale);
  return WithLocaleSeparator(m.ToFixed2(dp ? dp : '.'), locale);
}

QString MoneyToDisplayText(Money m, const QLocale& locale) {
  // The fixed text's digits, regrouped; never through a double.
  const std::string plain = m.ToFixed2('.');
  const bool negative = !plain.empty() && plain.front() == '-';
  const size_t dot = plain.find('.');
  const std::string whole = plain.substr(negative ? 1 : 0, dot - (negative ? 1 : 0));
  const QString group = locale.groupSeparator();
  QString out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes before each digit that starts a group of three counted from the right. For
    // example, "-1234567.89" gives whole "1234567", which becomes "1,234,567" with ',', then
    // ".89", with the locale's minus sign in front.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
    out += QChar(whole[i]);
  }
  out += locale.decimalPoint();
  out += QString::fromStdString(plain.substr(dot + 1));
  return negative ? locale.negativeSign() + out : out;
}

QString MoneyToDisplayText(Money m, const QString& currency, const QLocale& locale) {
  const QString text = MoneyToDisplayText(m, locale);
  return currency.trimmed().isEmpty() ? text : text + " " + currency.trimmed();
}

QString BalanceText(Money m, const QLocale& locale) {
  const QString text = MoneyToDisplayText(m, locale);
  // The test uses the value rounded to cents, so the owed mark follows the digits shown.
  return m.RoundedToCents().IsNegative() ? text + " owed" : text;
}

std::optional<Money> MoneyFromLocaleText(const QString& text, const QLocale& locale) {
  QString s = text;
  const QString minus = locale.negativeSign();
  // The minus sign and separator become '-' and '.' before the ASCII check so they pass it. With a
  // non-ASCII separator, a '.' already in the text is refused instead of being read as the decimal
  // point.
  if (minus != "-") s.replace(minus, "-");
  char dp = AsciiDecimalPoint(locale);
  if (!dp) {
    if (s.contains('.')) return std::nullopt;
    s.replace(locale.decimalPoint(), ".");
    dp = '.';
  }
  // Anything outside ASCII cannot be part of an amount.
  for (QChar c : s)
    if (c.unicode() >= 0x80) return std::nullopt;
  return Money::Parse(s.toStdString(), dp);
}

QString ShortDateFormat(const QLocale& locale) {
  QString f = locale.dateFormat(QLocale::ShortFormat);
  // For example, "dd/MM/yy" becomes "dd/MM/yyyy".
  if (!f.contains("yyyy")) f.replace("yy", "yyyy");
  return f;
}

QString DateToShortText(TDateTime dt, const QLocale& locale) {
  const CivilDate c = DecodeDate(dt);
  return locale.toString(QDate(c.year, c.month, c.day), ShortDateFormat(locale));
}

int ExpandTwoDigitYear(int yy, int referenceYear) {
  const int last = referenceYear + 20;  // newest year a two-digit year can mean
  // Gives the latest year ending in yy that is not after referenceYear + 20. With 2024 the limit
  // is 2044, so 44 gives 2044 and 45 gives 1945.
  int year = last - ((last - yy) % 100 + 100) % 100;
  return year;
}

std::optional<TDateTime> ShortTextToDate(const QString& text, const QLocale& locale, int referenceYear) {
  const QString fmt = locale.dateFormat(QLocale::ShortFormat);
  if (fmt.contains("MMM")) {
    // Month names: leave these to Qt, with a four-digit year.
    const QDate d = locale.toDate(text.trimmed(), ShortDateFormat(locale));
    if (!d.isValid()) return std::nullopt;
    return EncodeDate(d.year(), d.month(), d.day());
  }
  // Order of the three parts as the format lists them.
  QString order;
  for (QChar c : fmt) {
    const char ch = c.toLatin1();
    if ((ch == 'd' || ch == 'M' || ch == 'y') && !order.contains(QChar(ch))) order += QChar(ch);
  }
  // For "M/d/yy" the order is "Mdy"; a format that lacks one of the three letters is refused.
  if (order.size() != 3) return std::nullopt;

  const QString t = text.trimmed();
  static const QRegularExpression kShape(
      QStringLiteral("^(\\d{1,4})[^\\d\\w]+(\\d{1,4})[^\\d\\w]+(\\d{1,4})$"),
      QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch m = kShape.match(t);
  if (!m.hasMatch()) return std::nullopt;
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    const QString part = m.captured(i + 1);
    const int v = part.toInt();
    switch (order.at(i).toLatin1()) {
      case 'd': if (part.size() > 2) return std::nullopt; day = v; break;
      case 'M': if (part.size() > 2) return std::nullopt; month = v; break;
      default:
        // One or two year digits are widened around referenceYear, or the current year when it is
        // 0; three or four digits are taken as written.
        if (part.size() <= 2) {
          year = ExpandTwoDigitYear(v, referenceYear ? referenceYear : QDate::currentDate().year());
        } else {
          year = v;
        }
    }
  }
  // Ranges are left to EncodeDate, and its empty result, e.g. for month 13, is passed on.
  return EncodeDate(year, month, day);
}

QDate ToQDate(TDateTime dt) {
  const CivilDate c = DecodeDate(dt);
  return QDate(c.year, c.month, c.day);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()).value_or(0); }

}  // namespace lark
