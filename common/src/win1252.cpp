/*
 * Converts between single-byte Windows-1252 text and UTF-8 by passing each character through a
 * code point. Bytes 0x80..0x9F take their code point from a table, and every other byte equals its
 * own value. Decoding UTF-8 checks each lead and continuation byte, then rejects overlong forms,
 * surrogates and values past 0x10FFFF. Each accepted code point is mapped back by a linear search
 * of that table.
 */
#include "common/src/win1252.h"

namespace lark {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the range equals Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0xE9 gives 0xC3 (0xC0|3) and then
// 0xA9 (0x80|0x29).
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Win1252ToCodePoint(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char32_t>(b);
}

char CodePointToWin1252(char32_t cp) {
  // Values below 0x80 and from 0xA0 to 0xFF are their own byte. Anything else must be one of the
  // table's 32 entries.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

std::string Win1252ToUtf8(const std::string& bytes) {
  std::string out;
  // This is only a lower bound, because each byte from 0x80 up takes more than one UTF-8 byte.
  out.reserve(bytes.size());
  for (unsigned char b : bytes) AppendUtf8(out, Win1252ToCodePoint(b));
  return out;
}

std::string Utf8ToWin1252(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    // The lead byte's high bits give the length and its low bits start the code point. A stray
    // continuation byte, or 0xF8 and above, leaves len at 0.
    if (c < 0x80) { len = 1; cp = c; }
    else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    // A sequence cut off by the end of the string also fails.
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    // A bad sequence gives one '?' and skips its lead and any continuation bytes after it. For
    // example, 0xE2 0x82 followed by 'A' gives "?A".
    if (!ok) {
      out += '?';
      ++i;
      // Skip the continuation bytes of the broken sequence.
      while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    // A valid character that Windows-1252 lacks still becomes '?' through the table search.
    out += CodePointToWin1252(cp);
    i += len;
  }
  return out;
}

}  // namespace lark
