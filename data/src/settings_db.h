// The settings store over the key/value table TSystem of "Settings.sdb" of
// the data module given.
// Every call opens the table, finds the key without regard to case, does its
// work and closes the table again, so each call sees every earlier write. A
// set writes only its own value field and leaves the other three as they are;
// an absent key reads as the empty value of the field asked for.
#pragma once

#include <QString>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::settingsDB {

void SetText(data::TDM& dm, const QString& key, const QString& text);
void SetDate(data::TDM& dm, const QString& key, TDateTime date);
void SetBool(data::TDM& dm, const QString& key, bool flag);
void SetInt(data::TDM& dm, const QString& key, int number);

QString GetText(data::TDM& dm, const QString& key);    // empty when absent
TDateTime GetDate(data::TDM& dm, const QString& key);  // 1 January 1900 when absent
bool GetBool(data::TDM& dm, const QString& key);       // false when absent
int GetInt(data::TDM& dm, const QString& key);         // 0 when absent
bool KeyExists(data::TDM& dm, const QString& key);

}  // namespace lark::settingsDB
