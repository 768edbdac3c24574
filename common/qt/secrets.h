// Secrets kept out of the code: registry values under the program key in
// HKLM ("DatabasePassword", "V5Password"), overridden by the environment
// variables LEDGERLARK_DB_PASSWORD and LEDGERLARK_V5_PASSWORD. The defaults
// are the values existing data sets were written with.
#pragma once

#include <QString>

namespace lark {

QString DatabasePassword();
QString V5Password();

}  // namespace lark
