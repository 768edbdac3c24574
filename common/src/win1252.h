// Windows-1252 text, the one-byte-per-character encoding of the tables, to and
// from UTF-8. A character that Windows-1252 cannot hold becomes "?"; malformed
// UTF-8 is treated the same way, one "?" per bad byte sequence.
#pragma once

#include <string>

namespace lark {

std::string Win1252ToUtf8(const std::string& bytes);
std::string Utf8ToWin1252(const std::string& utf8);

// Unicode code point of one Windows-1252 byte; the five bytes with no
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, so every byte survives a round trip.
char32_t Win1252ToCodePoint(unsigned char byte);
// Byte for a code point, or '?' when Windows-1252 has none.
char CodePointToWin1252(char32_t cp);

}  // namespace lark
