// The random numbers of the sample data: splitmix64, which gives the same
// numbers on every platform and library (the standard distributions do not
// promise that), with the few draws the samples make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/src/money.h"

namespace lark::ledger {

class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  int64_t Between(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  // Whole pence from lo to hi units.
  Money Amount(int64_t lo, int64_t hi) { return Money::FromRaw(Between(lo * 100, hi * 100) * 100); }
  // One entry of a non-empty list or array.
  template <class List>
  const auto& Pick(const List& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int64_t>(std::size(items)) - 1))];
  }

 private:
  uint64_t state_;
};

}  // namespace lark::ledger
