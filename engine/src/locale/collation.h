// Text collation and the other locale services the engine needs (short date
// format, decimal separator). The program sets the date and number formats
// from the user's locale at start-up and keeps the fixed default collation,
// so that index orders stored with the data read alike under any language;
// an index file records its collation and is reordered when read under another.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/src/text_case.h"

namespace lark::engine {

// Full-string comparison used when two characters share a rank; returns <0, 0, >0.
using FullCompareFn = std::function<int(std::string_view a, std::string_view b, bool caseInsensitive)>;

// Plain locale data handed in by the program (computed with the user's
// locale); the engine itself never asks the system.
struct EngineLocale {
  // Rank of each single-byte (Windows-1252) character; lower sorts first.
  std::array<uint16_t, 256> ranks{};
  // Upper-case form of each character, for case-insensitive compares.
  std::array<uint8_t, 256> upper{};
  // Short date format in d/M/y letters, e.g. "dd/MM/yyyy" or "M/d/yy".
  std::string shortDateFormat = "dd/MM/yyyy";
  char dateSeparator = '/';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  // Used instead of rank-by-rank comparison when not all 256 ranks differ.
  // Empty: compare by rank, ties broken by byte value.
  FullCompareFn fullCompare;
};

// The fixed default: a Western order (controls, punctuation and symbols,
// digits, then letters with each lower-case letter just before its upper
// case and accented forms after the plain letter), "dd/MM/yyyy", '.'.
EngineLocale DefaultEngineLocale();

// Replaces the engine's locale; called once at start-up before any table is
// opened (orders held by open tables depend on it).
void SetEngineLocale(EngineLocale locale);
const EngineLocale& CurrentEngineLocale();

// Compares two 8-bit (Windows-1252) texts by the current collation.
// Returns <0, 0, >0.
int CollateCompare(std::string_view a, std::string_view b, bool caseInsensitive);

// Whether the current collation compares character by character, so that
// cutting both texts to the same length keeps their order.
bool CollationIsRankwise();

// Upper-case form of one character by the current locale.
unsigned char CollateUpper(unsigned char c);

// Identity of the current collation: the same for collations that order and
// compare all texts alike (case-sensitive and not), different otherwise.
// Index files record it, so that orders built under another one are rebuilt
// rather than searched. 0 when it cannot be told (a full-string comparison is
// in use): orders built then are never trusted later.
uint64_t CollationId();

// Builds ranks from a comparison of single characters (as the program gets
// it from the user's locale): characters that compare equal share a rank.
std::array<uint16_t, 256> RanksFromCharCompare(const std::function<int(unsigned char, unsigned char)>& compare);

}  // namespace lark::engine
