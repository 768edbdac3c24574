/*
 * Holds the engine's process-wide collation and compares texts with it. SetEngineLocale wraps a
 * locale in an ActiveLocale that records whether every byte has its own rank, plus an id for
 * rank-based order. CollateCompare then chooses a plain rank walk, the locale's fullCompare, or
 * ranks with a byte tie-break. The default locale is built from the letter groups so that
 * controls, other symbols, digits and letters rank in that order.
 */
#include "engine/src/locale/collation.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lark::engine {
namespace {

struct ActiveLocale {
  EngineLocale data;
  // True when all 256 ranks are distinct, so comparing ranks alone gives a total order.
  bool rankwise = true;
  // Zero when the order rests on fullCompare rather than on ranks; RankwiseId never returns zero.
  uint64_t id = 0;
};

bool AllRanksDiffer(const EngineLocale& l) {
  std::vector<bool> seen(65536, false);
  for (auto r : l.ranks) {
    if (seen[r]) return false;
    seen[r] = true;
  }
  return true;
}

// What a comparison by ranks depends on: the order of the ranks (not their
// values) of each character and of its upper-case form; ties fall back to
// bytes, which the ranks also decide.
uint64_t RankwiseId(const EngineLocale& l) {
  // Ranks are replaced by their place among the sorted ranks, so locales whose ranks differ in
  // value but not in order get the same id.
  std::array<uint16_t, 256> levels = l.ranks;
  std::sort(levels.begin(), levels.end());
  auto level = [&](uint16_t rank) {
    return static_cast<uint64_t>(std::lower_bound(levels.begin(), levels.end(), rank) - levels.begin());
  };
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  auto mix = [&](uint64_t v) {
    for (int i = 0; i < 2; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 1099511628211ull;
  };
  for (int c = 0; c < 256; ++c) {
    mix(level(l.ranks[c]));
    mix(level(l.ranks[l.upper[c]]));
  }
  // Zero is kept for locales that have no rank-based id.
  return h ? h : 1;
}

std::shared_ptr<ActiveLocale> MakeActive(EngineLocale l) {
  auto a = std::make_shared<ActiveLocale>();
  a->rankwise = AllRanksDiffer(l);
  a->id = !a->rankwise && l.fullCompare ? 0 : RankwiseId(l);
  a->data = std::move(l);
  return a;
}

std::shared_ptr<ActiveLocale>& Active() {
  // Built from the default locale on first use; SetEngineLocale replaces the pointer.
  static std::shared_ptr<ActiveLocale> active = MakeActive(DefaultEngineLocale());
  return active;
}

// Windows-1252 letters grouped by their plain letter: lower-case forms, then
// the matching upper-case forms in the same order.
struct LetterGroup {
  char base;
  const char* lower;
  const char* upper;
};
const LetterGroup kLetters[] = {
    {'a', "a\xAA\xE1\xE0\xE2\xE4\xE3\xE5\xE6", "A\xAA\xC1\xC0\xC2\xC4\xC3\xC5\xC6"},
    {'b', "b", "B"},
    {'c', "c\xE7", "C\xC7"},
    {'d', "d\xF0", "D\xD0"},
    {'e', "e\xE9\xE8\xEA\xEB", "E\xC9\xC8\xCA\xCB"},
    {'f', "f\x83", "F\x83"},
    {'g', "g", "G"},
    {'h', "h", "H"},
    {'i', "i\xED\xEC\xEE\xEF", "I\xCD\xCC\xCE\xCF"},
    {'j', "j", "J"},
    {'k', "k", "K"},
    {'l', "l", "L"},
    {'m', "m", "M"},
    {'n', "n\xF1", "N\xD1"},
    {'o', "o\xBA\xF3\xF2\xF4\xF6\xF5\xF8\x9C", "O\xBA\xD3\xD2\xD4\xD6\xD5\xD8\x8C"},
    {'p', "p", "P"},
    {'q', "q", "Q"},
    {'r', "r", "R"},
    {'s', "s\x9A\xDF", "S\x8A\xDF"},
    {'t', "t\xFE", "T\xDE"},
    {'u', "u\xFA\xF9\xFB\xFC", "U\xDA\xD9\xDB\xDC"},
    {'v', "v", "V"},
    {'w', "w", "W"},
    {'x', "x", "X"},
    {'y', "y\xFD\xFF", "Y\xDD\x9F"},
    {'z', "z\x9E", "Z\x8E"},
};

}  // namespace

EngineLocale DefaultEngineLocale() {
  EngineLocale l;
  // Bytes outside the letter groups keep themselves as their upper-case form.
  for (int c = 0; c < 256; ++c) l.upper[c] = static_cast<uint8_t>(c);

  std::vector<bool> placed(256, false);
  std::vector<unsigned char> order;
  auto place = [&](unsigned char c) {
    if (!placed[c]) {
      placed[c] = true;
      order.push_back(c);
    }
  };
  bool isLetterOrDigit[256] = {};
  for (int c = '0'; c <= '9'; ++c) isLetterOrDigit[c] = true;
  for (const auto& g : kLetters) {
    for (const char* p = g.lower; *p; ++p) isLetterOrDigit[static_cast<unsigned char>(*p)] = true;
    for (const char* p = g.upper; *p; ++p) isLetterOrDigit[static_cast<unsigned char>(*p)] = true;
  }
  // Controls first, then every other non-letter in byte order, then digits.
  for (int c = 0; c < 32; ++c) place(static_cast<unsigned char>(c));
  // place ignores repeats, so 127 keeps this rank and is skipped by the next loop.
  place(127);
  for (int c = 32; c < 256; ++c)
    if (!isLetterOrDigit[c]) place(static_cast<unsigned char>(c));
  for (int c = '0'; c <= '9'; ++c) place(static_cast<unsigned char>(c));
  // Letters: each lower-case form directly before its upper-case form.
  for (const auto& g : kLetters) {
    const char* lo = g.lower;
    const char* up = g.upper;
    for (; *lo; ++lo, ++up) {
      const auto lc = static_cast<unsigned char>(*lo), uc = static_cast<unsigned char>(*up);
      place(lc);
      place(uc);
      l.upper[lc] = uc;
    }
  }
  // Every byte is placed exactly once, so ranks run 0..255 with no ties and the default locale is
  // rankwise. For example, every form in the 'a' group ranks below 'b', and a lower-case form
  // ranks below its upper-case form when the two differ.
  for (size_t i = 0; i < order.size(); ++i) l.ranks[order[i]] = static_cast<uint16_t>(i);
  return l;
}

std::array<uint16_t, 256> RanksFromCharCompare(const std::function<int(unsigned char, unsigned char)>& compare) {
  std::vector<unsigned char> order(256);
  for (int c = 0; c < 256; ++c) order[c] = static_cast<unsigned char>(c);
  // The sort is stable, so characters the compare calls equal stay next to each other in byte
  // order.
  std::stable_sort(order.begin(), order.end(), [&](unsigned char a, unsigned char b) { return compare(a, b) < 0; });
  std::array<uint16_t, 256> ranks{};
  uint16_t rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    // Equal neighbours share a rank; e.g. if 'a' and 'A' compare equal they get the same rank, and
    // the next character gets one more.
    if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
    ranks[order[i]] = rank;
  }
  return ranks;
}

void SetEngineLocale(EngineLocale locale) { Active() = MakeActive(std::move(locale)); }

const EngineLocale& CurrentEngineLocale() { return Active()->data; }

bool CollationIsRankwise() { return Active()->rankwise; }

unsigned char CollateUpper(unsigned char c) { return Active()->data.upper[c]; }

uint64_t CollationId() { return Active()->id; }

namespace {

int RankCompare(const EngineLocale& l, std::string_view a, std::string_view b, bool ci) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Equal bytes skip the lookup; when case-insensitive, bytes are first mapped to their
    // upper-case form.
    if (x == y) continue;
    if (ci) {
      x = l.upper[x];
      y = l.upper[y];
    }
    const int rx = l.ranks[x], ry = l.ranks[y];
    if (rx != ry) return rx < ry ? -1 : 1;
  }
  // On a common prefix the shorter text comes first, e.g. "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int CollateCompare(std::string_view a, std::string_view b, bool caseInsensitive) {
  const ActiveLocale& act = *Active();
  if (act.rankwise) return RankCompare(act.data, a, b, caseInsensitive);
  if (act.data.fullCompare) return act.data.fullCompare(a, b, caseInsensitive);
  // Equal ranks: the plain rank order first, then bytes so the order is total.
  if (int r = RankCompare(act.data, a, b, caseInsensitive)) return r;
  // Case-insensitive compares treat texts with equal ranks as equal.
  if (caseInsensitive) return 0;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace lark::engine
