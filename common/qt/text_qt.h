// Windows-1252 table text to and from QString at the user-interface boundary.
#pragma once

#include <QString>
#include <string>

namespace lark {

QString QStringFromWin1252(const std::string& bytes);
// A character outside Windows-1252 becomes "?" (one per character, also for
// characters outside the Basic Multilingual Plane).
std::string QStringToWin1252(const QString& text);

}  // namespace lark
