/*
 * Turns a bank file's bytes into text and cuts that text into lines, and tidies single field
 * values. DecodeBankText chooses the decoding from the raw bytes, SplitBankLines accepts every
 * line ending, and CleanFieldText folds the blanks in one value.
 */
#include "services/src/import/import_text.h"

#include <QStringDecoder>

#include "common/qt/text_qt.h"

namespace lark::services {

QString DecodeBankText(const QByteArray& raw) {
  QByteArray bytes = raw;
  bytes.replace('\0', QByteArray());
  // The marks are tested on the raw bytes. The UTF-8 path decodes the copy without NULs, skipping
  // the three mark bytes.
  if (raw.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
    // UTF-16: the NUL bytes belong to the characters here.
    QStringDecoder d(raw.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    // The UTF-16 paths decode the raw bytes rather than the copy, because the copy has lost the
    // NUL halves of the characters.
    QString text = d.decode(raw.mid(2));
    text.remove(QChar(0));
    return text;
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  // Any malformed UTF-8 sends the whole text to Windows-1252.
  if (!utf8.hasError()) return text;
  return QStringFromWin1252(bytes.toStdString());
}

QStringList SplitBankLines(const QString& text) {
  QStringList lines;
  int start = 0;
  const int n = text.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.append(text.mid(start, i - start));
    // A CR directly followed by LF ends one line, so "a\r\r\nb" gives "a", "" and "b".
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QString CleanFieldText(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool blank = false;
  for (const QChar c : text) {
    if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xA0)) {
      // Blanks before the first kept character never set the flag, and a trailing run is never
      // appended, so the ends are trimmed: "  a \t b" followed by a no-break space gives "a b".
      blank = !out.isEmpty();
      continue;
    }
    if (blank) out.append(' ');
    blank = false;
    out.append(c);
  }
  return out;
}

}  // namespace lark::services
