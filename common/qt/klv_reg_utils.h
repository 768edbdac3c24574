// Registry access by root name, over the registry layer (registry_store.h).
// Every key given here lies below "SOFTWARE/Marrowfen Software/". Roots are
// "HKEY_LOCAL_MACHINE"/"HKLM" and "HKEY_CURRENT_USER"/"HKCU" in any case; any
// other root is a programming error that ends the current action silently.
#pragma once

#include <QString>

#include "common/src/datetime.h"

namespace lark::KLVRegUtils {

inline constexpr const char* kMakerKey = "SOFTWARE/Marrowfen Software/";

bool IsKnownRoot(const QString& root);

// "ERROR" when the key does not exist, empty text when the value does not.
// An integer value reads as its decimal text.
QString RegReadString(const QString& root, const QString& key, const QString& name);
bool RegWriteString(const QString& root, const QString& key, const QString& name, bool createKey,
                    const QString& text);
// 0 when the key or the value does not exist, or the value is text.
int RegReadInteger(const QString& root, const QString& key, const QString& name);
bool RegWriteInteger(const QString& root, const QString& key, const QString& name, bool createKey, int value);
// Integers "Day", "Month", "Year" below key + "/Date-" + name. A part that is
// 0 (never written) counts as day 1, month 1, year 1900; a combination that is
// no date at all also reads as 1 January 1900.
TDateTime RegReadDate(const QString& root, const QString& key, const QString& name);
bool RegWriteDate(const QString& root, const QString& key, const QString& name, TDateTime date);
// HKCU "Installed/<application>": "Application", "EXEPath", "DataPath", "Version".
bool RegRecordInstall(const QString& application, const QString& programDir, const QString& dataDir,
                      const QString& version);

}  // namespace lark::KLVRegUtils
