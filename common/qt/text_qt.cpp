/*
 * Converts byte by byte between Windows-1252 and UTF-16 through the shared code-point table
 * functions.
 */
#include "common/qt/text_qt.h"

#include "common/src/win1252.h"

namespace lark {

QString QStringFromWin1252(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) out += QChar(static_cast<char16_t>(Win1252ToCodePoint(b)));
  return out;
}

std::string QStringToWin1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A valid surrogate pair is one character and yields a single '?'; a lone surrogate also gives
    // '?'. All other characters go through CodePointToWin1252.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      out += '?';
    } else if (c.isSurrogate()) {
      out += '?';
    } else {
      out += CodePointToWin1252(c.unicode());
    }
  }
  return out;
}

}  // namespace lark
