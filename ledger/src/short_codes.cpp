/*
 * Looks up a short code in the cache module's short-code table and returns the details stored for
 * it. Text is converted to and from Win-1252 at the table boundary, and ExpandShortCode only
 * accepts input that has the shape of a code.
 */
#include "ledger/src/short_codes.h"

#include "common/qt/text_qt.h"
#include "data/src/caching.h"

namespace lark::ledger {

namespace {
// The short-code cache of the cache module, a copy of TFastDetails.
constexpr char kShortCodeCache[] = "TCacheFastCodes";
constexpr char kFastCode[] = "FastCode";
constexpr char kDetails[] = "Details";
}  // namespace

QString ShortCodeText(const QString& code) {
  engine::TTblTable& t = data::DC().Table(kShortCodeCache);
  // The table is closed again only when this call opened it, so a table the caller already has
  // open stays open.
  const bool wasOpen = t.Active();
  if (!wasOpen) t.Open();
  t.First();
  QString details;
  if (t.Locate(kFastCode, engine::TTblValue(QStringToWin1252(code)), engine::loCaseInsensitive))
    details = QStringFromWin1252(t.FieldByName(kDetails).AsString());
  if (!wasOpen) t.Close();
  return details.trimmed().isEmpty() ? QString(kShortCodeNotSet) : details;
}

std::optional<QString> ExpandShortCode(const QString& details) {
  const QString code = details.trimmed();
  // " #A " trims to "#A" and is looked up, while "#AB" or "A1" gives nullopt, which tells the
  // caller the text is no short code at all.
  if (code.size() != 2 || code[0] != '#') return std::nullopt;
  return ShortCodeText(code);
}

}  // namespace lark::ledger
