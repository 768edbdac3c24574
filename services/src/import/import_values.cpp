/*
 * Reads bank amounts into Money and bank dates into TDateTime, and picks the formats for a whole
 * column. ParseBankAmount strips blanks, signs, currency signs and codes, settles the decimal
 * separator (given, or judged from the text) and builds a raw value in ten-thousandths;
 * DecimalOfColumn gives the separator for a column. Dates are read against a fixed list of
 * DateFormat built once. ReadBankDate reads one text with one format, SuggestDateFormat tries the
 * list on a sample of a column, and SwappedDateFormat and DayFirstByDates serve to decide whether
 * dates that read both ways are day first.
 */
#include "services/src/import/import_values.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "common/qt/locale_format.h"

namespace lark::services {

namespace {

// Leading zeros are skipped before counting, so "0012" uses two of the fourteen.
constexpr int kMaxWholeDigits = 14;

// Besides what QChar counts as space, the no-break, narrow no-break and thin spaces are dropped as
// blanks.
bool IsBankBlank(QChar c) { return c.isSpace() || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar(0x2009); }

bool IsCurrencySign(QChar c) {
  return c == '$' || c == QChar(0xA3) || c == QChar(0x20AC) || c == QChar(0xA5) || c == QChar(0x80) ||
         c.category() == QChar::Symbol_Currency;
}

// A run of letters at the start or end that names a currency or a side:
// "EUR", "usd", "CR", "DR". Returns the run and removes it.
QString TakeLetters(QString& s, bool atEnd) {
  // Counts letters from the chosen end. An all-letter text is taken whole and leaves s empty.
  int n = 0;
  if (atEnd) {
    while (n < s.size() && s[s.size() - 1 - n].isLetter()) ++n;
  } else {
    while (n < s.size() && s[n].isLetter()) ++n;
  }
  if (n == 0) return {};
  const QString run = atEnd ? s.right(n) : s.left(n);
  s = atEnd ? s.left(s.size() - n) : s.mid(n);
  return run;
}

}  // namespace

std::optional<Money> ParseBankAmount(const QString& input, QChar decimal) {
  QString s;
  s.reserve(input.size());
  // Blanks and straight or curly apostrophes are dropped anywhere and the Unicode minus becomes
  // '-', so "1 234,50" is read as "1234,50".
  for (QChar c : input)
    if (!IsBankBlank(c) && c != '\'' && c != QChar(0x2019)) s.append(c == QChar(0x2212) ? QChar('-') : c);
  bool negative = false;
  int signs = 0;
  // Parentheses count as one sign, so "(-5)" fails below with two signs.
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    ++signs;
    s = s.mid(1, s.size() - 2);
  }
  // Signs, currency signs and codes on either side, in any order.
  for (int guard = 0; guard < 8 && !s.isEmpty(); ++guard) {
    // Each pass strips one thing from one end, trying a front sign, a back sign, a front currency
    // sign, a back one, front letters, then back letters, for at most eight passes: "-123,45€"
    // loses '-' and then '€'.
    const QChar f = s.front(), b = s.back();
    if (f == '-' || f == '+') {
      negative = negative || f == '-';
      ++signs;
      s.remove(0, 1);
    } else if (b == '-' || b == '+') {
      negative = negative || b == '-';
      ++signs;
      s.chop(1);
    } else if (IsCurrencySign(f)) {
      s.remove(0, 1);
    } else if (IsCurrencySign(b)) {
      s.chop(1);
    } else if (f.isLetter()) {
      const QString run = TakeLetters(s, false);
      // A leading run of letters must be exactly three long, a code such as "EUR". "CR" and "DR"
      // are accepted only after the digits.
      if (run.size() != 3) return std::nullopt;
    } else if (b.isLetter()) {
      const QString run = TakeLetters(s, true).toUpper();
      // The back run is uppercased, so "dr" is DR. DR makes the amount negative, and CR counts as
      // a sign while leaving it positive, so "-5 CR" fails with two signs.
      if (run == "DR") {
        negative = true;
        ++signs;
      } else if (run == "CR") {
        ++signs;
      } else if (run.size() != 3) {
        return std::nullopt;
      }
    } else {
      break;
    }
  }
  // Two signs of any kind, as in "+5-" or "(5)DR", give no amount, and so does a text made only of
  // signs and codes.
  if (signs > 1 || s.isEmpty()) return std::nullopt;
  int points = 0, commas = 0, lastSep = -1;
  // After stripping only digits and the two separators may remain: "12a5" gives nothing.
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == '.') ++points, lastSep = i;
    else if (c == ',') ++commas, lastSep = i;
    else if (c < '0' || c > '9') return std::nullopt;
  }
  // With one separator, exactly three digits after it, the separator at index 1 to 3 and a first
  // digit other than 0, it is taken as grouping: "1,200" reads as 1200, while "0,500" and
  // "1234,567" keep the comma as decimal (0.5 and 1234.567). With no separator at all, '.' is
  // chosen and nothing depends on it.
  if (decimal.isNull()) {
    if (points && commas) decimal = s[lastSep];
    else if (points + commas == 1) {
      const int after = s.size() - lastSep - 1;
      const bool grouping = after == 3 && lastSep > 0 && lastSep <= 3 && s[0] != '0';
      decimal = grouping ? (s[lastSep] == '.' ? QChar(',') : QChar('.')) : s[lastSep];
    } else {
      decimal = points ? QChar(',') : QChar('.');  // several of one kind: thousands
    }
  }
  // The grouping separator may stand anywhere among the whole digits ("1,2,3" reads as 123). One
  // after the decimal separator, or a second decimal separator, gives nothing.
  const QChar grouping = decimal == '.' ? QChar(',') : QChar('.');
  int64_t whole = 0, fraction = 0;
  int wholeDigits = 0, fractionDigits = 0;
  bool inFraction = false, anyDigit = false;
  for (QChar c : s) {
    if (c == grouping) {
      if (inFraction) return std::nullopt;
      continue;
    }
    if (c == decimal) {
      if (inFraction) return std::nullopt;
      inFraction = true;
      continue;
    }
    const int d = c.unicode() - '0';
    anyDigit = true;
    if (inFraction) {
      if (++fractionDigits > 4) return std::nullopt;
      fraction = fraction * 10 + d;
    } else {
      // Leading zeros neither count toward the fourteen digits nor change the value.
      if (whole == 0 && d == 0) continue;
      if (++wholeDigits > kMaxWholeDigits) return std::nullopt;
      whole = whole * 10 + d;
    }
  }
  if (!anyDigit) return std::nullopt;
  // The fraction is scaled to four digits: "12.5" has fraction 5, which becomes 5000, and raw is
  // 12*10000+5000 = 125000.
  for (int i = fractionDigits; i < 4; ++i) fraction *= 10;
  const int64_t raw = whole * 10000 + fraction;
  return Money::FromRaw(negative ? -raw : raw);
}

QChar DecimalOfColumn(const QStringList& values) {
  int points = 0, commas = 0;
  for (const QString& v0 : values) {
    QString v = v0.trimmed();
    while (!v.isEmpty() && !v.back().isDigit()) v.chop(1);
    const int p = v.lastIndexOf('.'), c = v.lastIndexOf(',');
    const int last = std::max(p, c);
    if (last < 0) continue;
    const int after = v.size() - last - 1;
    if (after == 1 || after == 2) (last == p ? points : commas)++;
  }
  if (!points && !commas) return QChar();
  // Example: "12,50", "1.234,5" and "3.000" give two comma votes and no vote from "3.000", so ','.
  // A tie gives '.'.
  return commas > points ? QChar(',') : QChar('.');
}

namespace {

// The order built here, by separator in the order of seps and within each DMY, MDY and YMD before
// the month-name forms, is the order SuggestDateFormat falls back on in a tie. '/' gets no
// year-month-day form with a month name, only blanks get long month names, and the three formats
// without separator close the list, all with four-digit years.
std::vector<DateFormat> MakeDateFormats() {
  using O = DateFormat::Order;
  std::vector<DateFormat> out;
  auto add = [&](O order, QChar sep, bool four, bool longMonth, const QString& text) {
    out.push_back({order, sep, four, longMonth, text});
  };
  const QString seps = "/-., ";
  for (QChar sep : seps) {
    const QString s = sep;
    add(O::DMY, sep, false, false, "dd" + s + "mm" + s + "yy");
    add(O::DMY, sep, true, false, "dd" + s + "mm" + s + "yyyy");
    add(O::MDY, sep, false, false, "mm" + s + "dd" + s + "yy");
    add(O::MDY, sep, true, false, "mm" + s + "dd" + s + "yyyy");
    add(O::YMD, sep, false, false, "yy" + s + "mm" + s + "dd");
    add(O::YMD, sep, true, false, "yyyy" + s + "mm" + s + "dd");
    add(O::DMonthY, sep, false, false, "dd" + s + "Jan" + s + "yy");
    add(O::DMonthY, sep, true, false, "dd" + s + "Jan" + s + "yyyy");
    add(O::MonthDY, sep, false, false, "Jan" + s + "dd" + s + "yy");
    add(O::MonthDY, sep, true, false, "Jan" + s + "dd" + s + "yyyy");
    if (sep != '/') {
      add(O::YMonthD, sep, false, false, "yy" + s + "Jan" + s + "dd");
      add(O::YMonthD, sep, true, false, "yyyy" + s + "Jan" + s + "dd");
    }
    if (sep == ' ') {
      add(O::DMonthY, sep, false, true, "dd January yy");
      add(O::DMonthY, sep, true, true, "dd January yyyy");
      add(O::MonthDY, sep, false, true, "January dd yy");
      add(O::MonthDY, sep, true, true, "January dd yyyy");
    }
  }
  add(O::YMD, QChar(), true, false, "yyyymmdd");
  add(O::DMY, QChar(), true, false, "ddmmyyyy");
  add(O::MDY, QChar(), true, false, "mmddyyyy");
  return out;
}

int MonthOfName(QString name, bool longOnly) {
  static const char* const kLong[] = {"january", "february", "march",     "april",   "may",      "june",
                                      "july",    "august",   "september", "october", "november", "december"};
  // Case and a trailing '.' are ignored, so "Sept." and "SEP" both give 9. With longOnly only full
  // names count, so "Jan" fails a "January" format. Zero means no month.
  name = name.toLower();
  if (name.endsWith('.')) name.chop(1);
  for (int m = 0; m < 12; ++m) {
    const QString l = kLong[m];
    if (name == l) return m + 1;
    if (!longOnly && (name == l.left(3) || (m == 8 && name == "sept"))) return m + 1;
  }
  return 0;
}

// A number of digits only, one to `maxDigits` long; -1 otherwise.
int DigitsValue(const QString& s, int maxDigits) {
  // The digit limit keeps the value at most 9999.
  if (s.isEmpty() || s.size() > maxDigits) return -1;
  int v = 0;
  for (QChar c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

}  // namespace

const std::vector<DateFormat>& AllDateFormats() {
  // Built on the first call only, so the references handed out stay valid.
  static const std::vector<DateFormat> formats = MakeDateFormats();
  return formats;
}

QString SeparatorNameOf(const DateFormat& f) {
  if (f.separator.isNull()) return "<none>";
  if (f.separator == ' ') return "<space>";
  return f.separator;
}

QStringList DateSeparatorNames() { return {"/", ",", ".", "-", "<space>", "<none>"}; }

QStringList DateFormatsOf(const QString& separatorName) {
  QStringList out;
  for (const DateFormat& f : AllDateFormats())
    if (SeparatorNameOf(f) == separatorName) out << f.text;
  return out;
}

std::optional<DateFormat> FindDateFormat(const QString& text) {
  for (const DateFormat& f : AllDateFormats())
    if (f.text.compare(text.trimmed(), Qt::CaseInsensitive) == 0) return f;
  return std::nullopt;
}

DateReading ReadBankDate(const QString& input, const DateFormat& f, int referenceYear) {
  using O = DateFormat::Order;
  QString t = input.trimmed();
  if (t.isEmpty()) return {std::nullopt, "no date"};
  const QString unreadable = "date \"" + t + "\" does not read as " + f.text;
  // A time after the date is not part of it.
  if (f.separator != ' ') {
    // For formats not separated by a space, the text ends at its first blank and at a 'T' at index
    // 8 or later: "2020-05-01T10:30" is cut at index 10, while the T of "12-OCT-2024" at index 5
    // stays.
    int blank = 0;
    while (blank < t.size() && !t[blank].isSpace()) ++blank;
    t = t.left(blank);
    const int tee = t.indexOf('T');
    if (tee >= 8) t = t.left(tee);
    while (!t.isEmpty() && (t.back() == ',' || t.back() == ';')) t.chop(1);  // "29.12.24, 13:56"
  } else {
    // With blanks as the separator, commas become blanks, so "Jan 5, 2024" splits into three
    // parts.
    t.replace(',', ' ');
  }
  QStringList parts;
  if (f.separator.isNull()) {
    // Without a separator exactly eight characters are needed: YMD splits them 4-2-2 ("20240105"
    // gives "2024", "01", "05"), DMY and MDY split them 2-2-4.
    if (t.size() != 8) return {std::nullopt, unreadable};
    if (f.order == O::YMD) parts = {t.left(4), t.mid(4, 2), t.mid(6, 2)};
    else parts = {t.left(2), t.mid(2, 2), t.mid(4, 4)};
  } else if (f.separator == ' ') {
    static const QRegularExpression blanks("\\s+");
    parts = t.split(blanks, Qt::SkipEmptyParts);
  } else {
    // Parts are trimmed, so "01 / 05 / 2024" reads with '/'.
    parts = t.split(f.separator);
    for (QString& p : parts) p = p.trimmed();
  }
  if (parts.size() != 3) return {std::nullopt, unreadable};
  int day = -1, month = -1;
  QString yearText;
  switch (f.order) {
    case O::DMY: day = DigitsValue(parts[0], 2), month = DigitsValue(parts[1], 2), yearText = parts[2]; break;
    case O::MDY: month = DigitsValue(parts[0], 2), day = DigitsValue(parts[1], 2), yearText = parts[2]; break;
    case O::YMD: yearText = parts[0], month = DigitsValue(parts[1], 2), day = DigitsValue(parts[2], 2); break;
    case O::DMonthY: day = DigitsValue(parts[0], 2), month = MonthOfName(parts[1], f.longMonth), yearText = parts[2]; break;
    case O::MonthDY: month = MonthOfName(parts[0], f.longMonth), day = DigitsValue(parts[1], 2), yearText = parts[2]; break;
    case O::YMonthD: yearText = parts[0], month = MonthOfName(parts[1], f.longMonth), day = DigitsValue(parts[2], 2); break;
  }
  int year = -1;
  // Two digits go through ExpandTwoDigitYear with the reference year and four are taken as they
  // are, whatever year width the format has. Any other length leaves the year at -1. The second
  // test on two-digit years below rejects non-digits whatever the expansion returns for -1.
  if (yearText.size() == 2) year = ExpandTwoDigitYear(DigitsValue(yearText, 2), referenceYear);
  else if (yearText.size() == 4) year = DigitsValue(yearText, 4);
  if (day < 0 || month <= 0 || year < 0 || (yearText.size() == 2 && DigitsValue(yearText, 2) < 0))
    return {std::nullopt, unreadable};
  // Years outside 1900 to 2999, and parts IsValidDate rejects, get the calendar reason quoting the
  // input rather than the unreadable one.
  if (year < 1900 || year > 2999 || !IsValidDate(year, month, day))
    return {std::nullopt, "date \"" + input.trimmed() + "\" read as " + f.text + " is no calendar date"};
  return {EncodeDate(year, month, day), {}};
}

std::optional<DateFormat> SuggestDateFormat(const QStringList& values, int referenceYear, bool monthFirst) {
  // A sample is enough to choose; rows the choice cannot read become
  // error rows with their reason.
  constexpr int kSample = 400;
  // Only the first 400 non-empty values are tried.
  QStringList filled;
  for (const QString& v : values)
    if (!v.trimmed().isEmpty() && filled.size() < kSample) filled << v;
  if (filled.isEmpty()) return std::nullopt;
  // Two-digit and four-digit years read the same; the form that matches
  // the values' years is offered.
  std::optional<DateFormat> best;
  int bestCount = 0;
  const int total = static_cast<int>(filled.size());
  auto consider = [&](const DateFormat& f) {
    // Once a format reads every sampled value no later format is tried, and the strict comparison
    // below also leaves ties with the earlier format.
    if (bestCount == total) return;  // an earlier format reads them all
    int n = 0, misses = 0;
    for (const QString& v : filled) {
      if (ReadBankDate(v, f, referenceYear).date) ++n;
      else if (++misses > total - bestCount - 1) return;  // cannot beat the best
      if (n == 0 && misses >= 20) return;                 // not this column's format
    }
    if (n > bestCount) best = f, bestCount = n;
  };
  using O = DateFormat::Order;
  // The preferred group comes first (day first unless monthFirst), each group keeping the order of
  // AllDateFormats.
  std::vector<DateFormat> order;
  for (const DateFormat& f : AllDateFormats())
    if (monthFirst ? f.order == O::MDY : f.order != O::MDY) order.push_back(f);
  for (const DateFormat& f : AllDateFormats())
    if (monthFirst ? f.order != O::MDY : f.order == O::MDY) order.push_back(f);
  // The year's digits as the first value has them.
  const bool fourDigits = QRegularExpression("\\d{4}").match(filled.front()).hasMatch();
  // First pass: formats whose year width matches the first value (four digits in a row anywhere)
  // and those without a separator; then the rest. Since ReadBankDate reads either year width, this
  // only decides which text is offered: "05/01/24" gets "dd/mm/yy" rather than "dd/mm/yyyy".
  for (const DateFormat& f : order)
    if (f.fourDigitYear == fourDigits || f.separator.isNull()) consider(f);
  for (const DateFormat& f : order)
    if (f.fourDigitYear != fourDigits && !f.separator.isNull()) consider(f);
  return best;
}

std::optional<DateFormat> SwappedDateFormat(const DateFormat& f) {
  using O = DateFormat::Order;
  // Only DMY and MDY formats have a partner, which must match the separator, the year width and
  // the month style.
  if (f.order != O::DMY && f.order != O::MDY) return std::nullopt;
  for (const DateFormat& g : AllDateFormats())
    if (g.order == (f.order == O::DMY ? O::MDY : O::DMY) && g.separator == f.separator &&
        g.fourDigitYear == f.fourDigitYear && g.longMonth == f.longMonth)
      return g;
  return std::nullopt;
}

namespace {

// True for zero or one dates; equal neighbours fit either direction.
bool KeepsOneOrder(const std::vector<TDateTime>& d) {
  bool up = true, down = true;
  for (size_t i = 1; i < d.size(); ++i) {
    up = up && d[i] >= d[i - 1];
    down = down && d[i] <= d[i - 1];
  }
  return up || down;
}

// Latest minus earliest in TDateTime units; the 28 below takes them as days.
double Span(const std::vector<TDateTime>& d) {
  if (d.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
  return *hi - *lo;
}

}  // namespace

std::optional<bool> DayFirstByDates(const std::vector<TDateTime>& dayFirst, const std::vector<TDateTime>& monthFirst) {
  // Equal readings, as when each date has day equal to month, cannot tell.
  if (dayFirst == monthFirst) return std::nullopt;
  const bool dOrder = KeepsOneOrder(dayFirst), mOrder = KeepsOneOrder(monthFirst);
  // Order decides first: true (day first) when only the day-first reading keeps one order.
  if (dOrder != mOrder) return dOrder;
  // Far closer: at most a quarter of the other's span, which is four weeks
  // or more.
  const double dSpan = Span(dayFirst), mSpan = Span(monthFirst);
  // Example: a day-first span of 10 against a month-first span of 120 gives 40 <= 120 and 120 >=
  // 28, so day first. Spans of 10 and 30 give 40 > 30, so nothing.
  if (dSpan * 4 <= mSpan && mSpan >= 28) return true;
  if (mSpan * 4 <= dSpan && dSpan >= 28) return false;
  return std::nullopt;
}

}  // namespace lark::services
