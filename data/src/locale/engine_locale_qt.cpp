#include "data/src/locale/engine_locale_qt.h"

#include <QCollator>
#include <QString>
#include <memory>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"

namespace lark {
namespace {

QString CharText(unsigned char c) {
  return QStringFromWin1252(std::string(1, static_cast<char>(c)));
}

}  // namespace

engine::EngineLocale EngineLocaleFromQt(const QLocale& locale) {
  engine::EngineLocale out = engine::DefaultEngineLocale();

  auto sensitive = std::make_shared<QCollator>(locale);
  sensitive->setCaseSensitivity(Qt::CaseSensitive);
  auto insensitive = std::make_shared<QCollator>(locale);
  insensitive->setCaseSensitivity(Qt::CaseInsensitive);

  QString chars[256];
  for (int c = 0; c < 256; ++c) chars[c] = CharText(static_cast<unsigned char>(c));
  out.ranks = engine::RanksFromCharCompare([&](unsigned char a, unsigned char b) {
    return sensitive->compare(chars[a], chars[b]);
  });
  for (int c = 0; c < 256; ++c) {
    // Keep a character whose upper case is not one Windows-1252 character
    // (such as the sharp s) as it is.
    const std::string up = QStringToWin1252(chars[c].toUpper());
    out.upper[c] = up.size() == 1 && up != "?" ? static_cast<uint8_t>(up[0]) : static_cast<uint8_t>(c);
  }
  out.fullCompare = [sensitive, insensitive](std::string_view a, std::string_view b, bool ci) {
    const QString qa = QStringFromWin1252(std::string(a));
    const QString qb = QStringFromWin1252(std::string(b));
    return ci ? insensitive->compare(qa, qb) : sensitive->compare(qa, qb);
  };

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
