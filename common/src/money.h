// Money: signed 64-bit count of ten-thousandths of a currency unit. Sums are
// exact; doubles appear only at the table engine's storage boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lark {

class Money {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Money() = default;
  static constexpr Money FromRaw(int64_t tenThousandths) { return Money(tenThousandths); }
  static constexpr Money FromUnits(int64_t units) { return Money(units * kScale); }
  // From the engine's stored 64-bit float, rounded to the nearest
  // ten-thousandth (half away from zero).
  static Money FromStored(double stored);
  // Parses "[-+]digits[sep digits]" with the given decimal separator; blanks
  // around the text are ignored, a thousands separator is not accepted. More
  // than four decimals round half away from zero. Returns nothing for text
  // that is not an amount or that overflows.
  static std::optional<Money> Parse(const std::string& text, char decimalSeparator = '.');

  constexpr int64_t raw() const { return v_; }
  double ToStored() const { return static_cast<double>(v_) / kScale; }
  // Shortest exact text: "12.5", "-0.0001", "7" (no thousands separators).
  std::string ToText(char decimalSeparator = '.') const;
  // Fixed two decimals, rounded half away from zero: "1234.57", "-0.50".
  std::string ToFixed2(char decimalSeparator = '.') const;
  // Rounded to whole hundredths (half away from zero).
  Money RoundedToCents() const;

  constexpr bool IsZero() const { return v_ == 0; }
  constexpr bool IsNegative() const { return v_ < 0; }
  constexpr Money operator-() const { return Money(-v_); }
  constexpr Money operator+(Money o) const { return Money(v_ + o.v_); }
  constexpr Money operator-(Money o) const { return Money(v_ - o.v_); }
  Money& operator+=(Money o) { v_ += o.v_; return *this; }
  Money& operator-=(Money o) { v_ -= o.v_; return *this; }
  constexpr bool operator==(Money o) const { return v_ == o.v_; }
  constexpr bool operator!=(Money o) const { return v_ != o.v_; }
  constexpr bool operator<(Money o) const { return v_ < o.v_; }
  constexpr bool operator<=(Money o) const { return v_ <= o.v_; }
  constexpr bool operator>(Money o) const { return v_ > o.v_; }
  constexpr bool operator>=(Money o) const { return v_ >= o.v_; }

 private:
  constexpr explicit Money(int64_t v) : v_(v) {}
  int64_t v_ = 0;
};

}  // namespace lark
