/*
 * Looks up short codes in the short-code cache table, leaving the table open or closed as it was
 * found.
 */
#include "ledger/src/entry/short_codes.h"

#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/short_code_table.h"

namespace lark::ledger {

namespace fd = data::fastdetails;

QString ShortCodeText(data::Tdc& dc, const QString& code) {
  engine::TTblTable& t = dc.Table(fd::kCache);
  const bool wasOpen = t.Active();
  if (!wasOpen) t.Open();
  t.First();
  QString details;
  if (t.Locate(fd::kFastCode, engine::TTblValue(QStringToWin1252(code)), engine::loCaseInsensitive))
    details = QStringFromWin1252(t.FieldByName(fd::kDetails).AsString());
  if (!wasOpen) t.Close();
  return details.trimmed().isEmpty() ? QString(kShortCodeNotSet) : details;
}

std::optional<QString> ExpandShortCode(data::Tdc& dc, const QString& details) {
  const QString code = details.trimmed();
  // "#a" is looked up; "#ab", "a" or an empty field give nothing and the text stays as typed.
  if (code.size() != 2 || code[0] != '#') return std::nullopt;
  return ShortCodeText(dc, code);
}

}  // namespace lark::ledger
