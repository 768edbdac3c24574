/*
 * Converts Money, an integer count of ten-thousandths, to and from the engine's double and to and
 * from text. All rounding is done on integers, half away from zero.
 */
#include "common/src/money.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace lark {

Money Money::FromStored(double stored) {
  if (!std::isfinite(stored)) return Money();
  // Scaling in long double and checking the range before llround gives zero for an out-of-range
  // value instead of overflowing.
  const long double scaled = static_cast<long double>(stored) * kScale;
  if (scaled >= static_cast<long double>(std::numeric_limits<int64_t>::max()) ||
      scaled <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
    return Money();
  return Money(std::llround(scaled));
}

std::optional<Money> Money::Parse(const std::string& text, char sep) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  bool neg = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  int64_t units = 0;
  int digits = 0;
  // Whole units are capped below the int64 maximum divided by kScale, so units * kScale plus a
  // fraction cannot overflow.
  constexpr int64_t kMaxUnits = std::numeric_limits<int64_t>::max() / kScale - 1;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    units = units * 10 + (text[i++] - '0');
    if (units > kMaxUnits) return std::nullopt;
    ++digits;
  }
  int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < n && text[i] == sep) {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
      const int d = text[i++] - '0';
      // Only the fifth decimal decides rounding: "0.00005" gives raw 1, and "0.00004999" gives 0.
      if (fracDigits < 4) frac = frac * 10 + d;
      else if (fracDigits == 4) roundUp = d >= 5;
      ++fracDigits;
      ++digits;
    }
  }
  // A lone sign or separator has no digits and is rejected; ".5" and "5." are accepted.
  if (i != n || digits == 0) return std::nullopt;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  int64_t v = units * kScale + frac + (roundUp ? 1 : 0);
  return Money(neg ? -v : v);
}

std::string Money::ToText(char sep) const {
  const bool neg = v_ < 0;
  // Negating in unsigned arithmetic keeps the most negative value from overflowing.
  const uint64_t a = neg ? 0 - static_cast<uint64_t>(v_) : static_cast<uint64_t>(v_);
  std::string s = std::to_string(a / kScale);
  uint64_t frac = a % kScale;
  if (frac != 0) {
    // Adding kScale pads the fraction to four digits: 500 becomes "10500", then "0500", trimmed to
    // "05".
    std::string f = std::to_string(frac + kScale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += sep;
    s += f;
  }
  return neg ? "-" + s : s;
}

Money Money::RoundedToCents() const {
  const int64_t unit = kScale / 100;
  int64_t q = v_ / unit, r = v_ % unit;
  // Division truncates toward zero, so the remainder carries the sign and each side rounds away
  // from zero: raw 50 becomes 100 (0.01), and raw -50 becomes -100.
  if (r >= unit / 2) ++q;
  else if (r <= -unit / 2) --q;
  return Money(q * unit);
}

std::string Money::ToFixed2(char sep) const {
  const int64_t cents = RoundedToCents().v_ / (kScale / 100);
  const bool neg = cents < 0;
  const uint64_t a = neg ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string s = std::to_string(a / 100) + sep + std::to_string(a % 100 + 100).substr(1);
  return neg ? "-" + s : s;
}

}  // namespace lark
