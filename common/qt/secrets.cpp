/*
 * Looks up each secret in order: the environment variable, then the HKLM value under the program
 * key, then the built-in default.
 */
#include "common/qt/secrets.h"

#include "common/qt/klv_reg_utils.h"
#include "common/qt/run_context.h"

namespace lark {
namespace {

QString Secret(const char* env, const char* valueName, const char* fallback) {
  const QString fromEnv = qEnvironmentVariable(env);
  if (!fromEnv.isEmpty()) return fromEnv;
  const QString fromReg = KLVRegUtils::RegReadString("HKLM", kRegistryKey, valueName);
  // A registry read that yields empty text or the text "ERROR" falls through to the default.
  if (fromReg != "ERROR" && !fromReg.isEmpty()) return fromReg;
  return QString::fromLatin1(fallback);
}

}  // namespace

QString DatabasePassword() { return Secret("LEDGERLARK_DB_PASSWORD", "DatabasePassword", "BluFinch"); }
QString V5Password() { return Secret("LEDGERLARK_V5_PASSWORD", "V5Password", "tarnwix"); }

}  // namespace lark
