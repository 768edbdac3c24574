// The text of a bank file. Banks write UTF-8 (with or without a byte-order
// mark), Windows-1252 (German, Austrian and Dutch exports) and now and then
// UTF-16 with its mark; lines end in LF, CRLF, a bare CR, or even CR CR LF.
// DecodeBankText turns the bytes into text: a UTF-8 or UTF-16 mark decides;
// without one, bytes that are well-formed UTF-8 are read as UTF-8 and any
// other bytes as Windows-1252, so a file is never refused for its encoding.
// NUL bytes are dropped. SplitBankLines cuts the text at every kind of line
// ending; a final line ending adds no empty line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lark::services {

QString DecodeBankText(const QByteArray& bytes);
QStringList SplitBankLines(const QString& text);

// A text as the review grid and the tables take it: control characters
// and runs of blanks (non-breaking spaces included) become one space, and
// the ends are trimmed.
QString CleanFieldText(const QString& text);

}  // namespace lark::services
