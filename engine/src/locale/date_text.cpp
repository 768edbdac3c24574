/*
 * Reads and writes date and date-time texts in the locale's short date format and separators.
 * LayoutOf turns the format into the order of day, month and year, the year width and the padding.
 * ParseDateTimeText walks the text with the Reader cursor, places the three numbers by that order
 * and passes any rest to ReadTime. DateToText and DateTimeToText write the parts back in the same
 * layout.
 */
#include "engine/src/locale/date_text.h"

#include <cctype>
#include <cmath>

#include "engine/src/errors.h"

namespace lark::engine {
namespace {

// Order of day ('d'), month ('M') and year ('y') in the format, and whether
// the year is written with four digits.
struct DateLayout {
  // Kept as is when the format names fewer than three of the letters.
  char order[3] = {'d', 'M', 'y'};
  bool longYear = true;
  bool padDay = true, padMonth = true;
};

// Order is each letter's first appearance, with D, m and Y folded into d, M and y, and the counts
// cover every occurrence. "M/d/yy" gives order M, d, y with a two-digit year and no padding.
// "dd/MM/yyyy" gives d, M, y with four digits, padded. Only exactly two y's make a short year, so
// a single y still writes four digits.
DateLayout LayoutOf(const std::string& fmt) {
  DateLayout l;
  int n = 0, yCount = 0, dCount = 0, mCount = 0;
  char seen[3] = {0, 0, 0};
  for (char c : fmt) {
    const char k = c == 'D' ? 'd' : (c == 'm' ? 'M' : (c == 'Y' ? 'y' : c));
    if (k != 'd' && k != 'M' && k != 'y') continue;
    if (k == 'd') ++dCount;
    if (k == 'M') ++mCount;
    if (k == 'y') ++yCount;
    bool dup = false;
    for (int i = 0; i < n; ++i) dup |= seen[i] == k;
    if (!dup && n < 3) seen[n++] = k;
  }
  if (n == 3)
    for (int i = 0; i < 3; ++i) l.order[i] = seen[i];
  l.longYear = yCount != 2;
  l.padDay = dCount != 1;
  l.padMonth = mCount != 1;
  return l;
}

struct Reader {
  std::string_view s;
  size_t p = 0;
  void Blanks() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  }
  bool Eat(char c) {
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  // Up to maxDigits digits; the count read goes to *digits.
  bool Number(int maxDigits, int* value, int* digits = nullptr) {
    int n = 0, v = 0;
    while (p < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[p]))) {
      v = v * 10 + (s[p] - '0');
      ++p;
      ++n;
    }
    if (digits) *digits = n;
    *value = v;
    return n > 0;
  }
};

// "h[:mm[:ss[.zzz]]][ AM|PM]" from the reader's position to the end.
std::optional<TDateTime> ReadTime(Reader& r, char sep) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!r.Number(2, &h)) return std::nullopt;
  if (r.Eat(sep)) {
    if (!r.Number(2, &m)) return std::nullopt;
    if (r.Eat(sep)) {
      if (!r.Number(2, &sec)) return std::nullopt;
      if (r.Eat('.')) {
        int digits = 0;
        if (!r.Number(3, &ms, &digits)) return std::nullopt;
        // Scales the fraction to milliseconds: ".5" reads 5 with one digit and becomes 500.
        for (; digits < 3; ++digits) ms *= 10;
      }
    }
  }
  r.Blanks();
  // AM/PM allows hours 1-12 only: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. Any text
  // left after the time fails the read.
  if (r.p + 2 <= r.s.size()) {
    const char a = AsciiLower(r.s[r.p]);
    const char b = AsciiLower(r.s[r.p + 1]);
    if ((a == 'a' || a == 'p') && b == 'm') {
      if (h < 1 || h > 12) return std::nullopt;
      if (a == 'a' && h == 12) h = 0;
      if (a == 'p' && h != 12) h += 12;
      r.p += 2;
      r.Blanks();
    }
  }
  if (r.p != r.s.size()) return std::nullopt;
  return EncodeTime(h, m, sec, ms);
}

std::string Pad(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::optional<TDateTime> ParseDateTimeText(std::string_view text, const EngineLocale& locale) {
  Reader r{text};
  r.Blanks();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  r.s = text;
  const size_t start = r.p;
  int first = 0;
  if (!r.Number(4, &first)) return std::nullopt;
  // A number followed by the time separator is a time alone, read again from its start. When both
  // separators are the same character, the text is always taken as a date.
  if (r.p < r.s.size() && r.s[r.p] == locale.timeSeparator && locale.timeSeparator != locale.dateSeparator) {
    r.p = start;
    return ReadTime(r, locale.timeSeparator);
  }
  const DateLayout lay = LayoutOf(locale.shortDateFormat);
  int parts[3] = {first, 0, 0};
  int yearDigits = 0;
  int digits[3] = {static_cast<int>(r.p - start), 0, 0};
  for (int i = 1; i < 3; ++i) {
    if (!r.Eat(locale.dateSeparator)) return std::nullopt;
    if (!r.Number(4, &parts[i], &digits[i])) return std::nullopt;
  }
  int d = 0, m = 0, y = 0;
  for (int i = 0; i < 3; ++i) {
    if (lay.order[i] == 'd') d = parts[i];
    if (lay.order[i] == 'M') m = parts[i];
    if (lay.order[i] == 'y') {
      y = parts[i];
      yearDigits = digits[i];
    }
  }
  // Years of at most two digits move into 1950-2049: "07" is 2007 and "85" is 1985, while "0085"
  // keeps year 85.
  if (yearDigits <= 2) y += y < 50 ? 2000 : 1900;
  auto date = EncodeDate(y, m, d);
  if (!date) return std::nullopt;
  r.Eat(locale.dateSeparator);  // some formats end with the separator
  r.Blanks();
  if (r.p == r.s.size()) return date;
  // A time must be parted from the date by a blank, so "1/2/2020x" fails.
  if (r.p == 0 || (r.s[r.p - 1] != ' ' && r.s[r.p - 1] != '\t')) return std::nullopt;
  auto time = ReadTime(r, locale.timeSeparator);
  if (!time) return std::nullopt;
  // Before day 0 the time is subtracted, so the fraction grows away from zero just as it does for
  // later days.
  return *date >= 0 ? *date + *time : *date - *time;
}

TDateTime DateTimeFromText(std::string_view text, const EngineLocale& locale) {
  auto v = ParseDateTimeText(text, locale);
  if (!v) throw EngineError("'" + std::string(text) + "' is not a valid date and time");
  return *v;
}

std::string DateToText(TDateTime dt, const EngineLocale& locale) {
  const CivilDate c = DecodeDate(dt);
  const DateLayout lay = LayoutOf(locale.shortDateFormat);
  std::string out;
  for (int i = 0; i < 3; ++i) {
    if (i) out += locale.dateSeparator;
    switch (lay.order[i]) {
      case 'd': out += Pad(c.day, lay.padDay ? 2 : 1); break;
      case 'M': out += Pad(c.month, lay.padMonth ? 2 : 1); break;
      // A short year writes year % 100 in two digits: 2007 gives "07".
      default: out += lay.longYear ? Pad(c.year, 4) : Pad(c.year % 100, 2); break;
    }
  }
  return out;
}

std::string DateTimeToText(TDateTime dt, const EngineLocale& locale) {
  std::string out = DateToText(dt, locale);
  const CivilTime t = DecodeTime(dt);
  // The time is always written in 24-hour form with two-digit fields, a form that ReadTime accepts
  // back.
  if (t.hour || t.minute || t.second || t.msec) {
    const char s = locale.timeSeparator;
    out += ' ' + Pad(t.hour, 2) + s + Pad(t.minute, 2) + s + Pad(t.second, 2);
    if (t.msec) out += '.' + Pad(t.msec, 3);
  }
  return out;
}

}  // namespace lark::engine
