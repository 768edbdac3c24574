/*
 * Turns root names into registry::Root values and puts kMakerKey in front of every key before
 * calling the registry layer. Integers and text are read and written directly. A date is three
 * integer values under a subkey of its own, and the install record is four text values, each
 * written in turn until one fails.
 */
#include "common/qt/klv_reg_utils.h"

#include "common/qt/dialogutils.h"
#include "common/qt/registry_store.h"
#include "common/src/silent_abort.h"

namespace lark::KLVRegUtils {
namespace {

using registry::Root;
using registry::Value;

// Matching ignores case, so "HKLM" and "HKEY_Local_Machine" both give LocalMachine; any other name
// gives no root.
std::optional<Root> RootOf(const QString& root) {
  const QString r = root.toLower();
  if (r == "hkey_local_machine" || r == "hklm") return Root::LocalMachine;
  if (r == "hkey_current_user" || r == "hkcu") return Root::CurrentUser;
  return std::nullopt;
}

QString FullKey(const QString& key) { return QString(kMakerKey) + key; }

}  // namespace

bool IsKnownRoot(const QString& root) { return RootOf(root).has_value(); }

QString RegReadString(const QString& root, const QString& key, const QString& name) {
  const auto r = RootOf(root);
  if (!r) Abort();  // the caller would have seen "KLV Error - unrecognised root"
  // The key is checked first so a missing key ("ERROR") can be told apart from a missing value
  // (empty text).
  if (!registry::KeyExists(*r, FullKey(key))) return "ERROR";
  const auto v = registry::ReadValue(*r, FullKey(key), name);
  if (!v) return QString();
  return v->type == Value::Type::String ? v->text : QString::number(v->number);
}

bool RegWriteString(const QString& root, const QString& key, const QString& name, bool createKey,
                    const QString& text) {
  const auto r = RootOf(root);
  if (!r) Abort();
  return registry::WriteValue(*r, FullKey(key), name, Value::Text(text), createKey);
}

int RegReadInteger(const QString& root, const QString& key, const QString& name) {
  const auto r = RootOf(root);
  // Unlike the other calls, a bad root here is announced with a plain message before the silent
  // abort.
  if (!r) {
    PlainMessage("Bad Root");
    Abort();
  }
  const auto v = registry::ReadValue(*r, FullKey(key), name);
  return v && v->type == Value::Type::Integer ? v->number : 0;
}

bool RegWriteInteger(const QString& root, const QString& key, const QString& name, bool createKey, int value) {
  const auto r = RootOf(root);
  if (!r) Abort();
  return registry::WriteValue(*r, FullKey(key), name, Value::Integer(value), createKey);
}

TDateTime RegReadDate(const QString& root, const QString& key, const QString& name) {
  const QString k = key + "/Date-" + name;
  int day = RegReadInteger(root, k, "Day");
  int month = RegReadInteger(root, k, "Month");
  int year = RegReadInteger(root, k, "Year");
  // A part read as 0 counts as never written. With only Year 2020 stored, the result is 1 January
  // 2020; a stored 31 February fails EncodeDate and falls back to 1 January 1900.
  if (day == 0) day = 1;
  if (month == 0) month = 1;
  if (year == 0) year = 1900;
  if (auto d = EncodeDate(year, month, day)) return *d;
  return *EncodeDate(1900, 1, 1);
}

bool RegWriteDate(const QString& root, const QString& key, const QString& name, TDateTime date) {
  const QString k = key + "/Date-" + name;
  const CivilDate c = DecodeDate(date);
  // The && chain stops at the first failed write, so Day may already be stored while Month and
  // Year keep their older values.
  return RegWriteInteger(root, k, "Day", true, c.day) && RegWriteInteger(root, k, "Month", true, c.month) &&
         RegWriteInteger(root, k, "Year", true, c.year);
}

bool RegRecordInstall(const QString& application, const QString& programDir, const QString& dataDir,
                      const QString& version) {
  const QString k = "Installed/" + application;
  return RegWriteString("HKCU", k, "Application", true, application) &&
         RegWriteString("HKCU", k, "EXEPath", true, programDir) &&
         RegWriteString("HKCU", k, "DataPath", true, dataDir) &&
         RegWriteString("HKCU", k, "Version", true, version);
}

}  // namespace lark::KLVRegUtils
