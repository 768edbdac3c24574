#include "data/src/locale/engine_locale_qt.h"

#include <QString>

#include "common/qt/locale_format.h"

namespace lark {

engine::EngineLocale EngineLocaleFromQt(const QLocale& locale) {
  // The collation stays the engine's own (see the header).
  engine::EngineLocale out = engine::DefaultEngineLocale();

  // The engine reads and writes dates in the same widened format that the
  // windows show, so a date typed or shown anywhere reads back in a filter.
  out.shortDateFormat = ShortDateFormat(locale).toStdString();
  for (QChar ch : ShortDateFormat(locale)) {
    if (!ch.isLetter()) {
      out.dateSeparator = ch.toLatin1();
      break;
    }
  }
  const QString dp = locale.decimalPoint();
  if (dp.size() == 1 && dp[0].unicode() < 128) out.decimalSeparator = dp[0].toLatin1();
  const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
  for (QChar ch : timeFormat) {
    if (!ch.isLetter() && !ch.isSpace()) {
      out.timeSeparator = ch.toLatin1();
      break;
    }
  }
  return out;
}

void ApplyEngineLocaleFromQt() { engine::SetEngineLocale(EngineLocaleFromQt(QLocale())); }

}  // namespace lark
