/*
 * Checks conversion between the single-byte Windows-1252 encoding and both UTF-8 strings and
 * QString. Every byte value must survive a round trip, the listed characters must map both ways,
 * and input with no single-byte form becomes '?'.
 */
#include <gtest/gtest.h>

#include "common/qt/text_qt.h"
#include "common/src/win1252.h"

namespace types_win1252_test {

using namespace lark;

namespace {

TEST(Win1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // All 256 byte values go through UTF-8 and back.
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  EXPECT_EQ(QStringToWin1252(QStringFromWin1252(all)), all);
}

TEST(Win1252, Conversions) {
  const struct { const char* utf8; const char* bytes; } cases[] = {
      {"\xE2\x82\xAC", "\x80"},             // euro sign
      {"caf\xC3\xA9", "caf\xE9"},           // e acute
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
      {"\xC5\xB8", "\x9F"},                 // Y diaeresis
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWin1252(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(Win1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(QStringToWin1252(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    EXPECT_EQ(QStringFromWin1252(c.bytes), QString::fromUtf8(c.utf8)) << c.utf8;
  }
  // Compares the code unit itself, not only the whole string.
  EXPECT_EQ(QStringFromWin1252("\x80").at(0).unicode(), 0x20AC);
}

TEST(Win1252, UnmappableBecomesQuestionMark) {
  EXPECT_EQ(Utf8ToWin1252("a\xC4\x80z"), "a?z");           // U+0100
  EXPECT_EQ(Utf8ToWin1252("\xF0\x9F\x98\x80!"), "?!");     // emoji: one "?"
  EXPECT_EQ(Utf8ToWin1252("x\xC3"), "x?");                 // truncated sequence
  EXPECT_EQ(Utf8ToWin1252("\xC0\xAF"), "?");               // overlong "/"
  EXPECT_EQ(Utf8ToWin1252("\xED\xA0\x80"), "?");           // surrogate
  // A surrogate pair in a QString also yields a single '?', and so does each other unmappable
  // character.
  EXPECT_EQ(QStringToWin1252(QString::fromUtf8("\xF0\x9F\x98\x80\xE4\xB8\xAD")), "??");
}

}  // namespace

}  // namespace types_win1252_test
