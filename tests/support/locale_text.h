// An amount written with a decimal point in a test, as the user's locale
// writes it: the suites that type or read amounts also run where the locale
// writes a decimal comma.
#pragma once

#include <QLocale>
#include <QString>

namespace lark::fixture {

inline QString InLocale(const char* pointText) {
  QString s = QString::fromLatin1(pointText);
  s.replace('.', QLocale().decimalPoint());
  return s;
}

}  // namespace lark::fixture
