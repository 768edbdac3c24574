/*
 * Each public call builds a SystemTable, a private handle on TSystem, locates the key, and reads
 * or writes one value field. Set turns a write to an absent key into an appended row that holds
 * the key and that one value.
 */
#include "data/src/settings_db.h"

#include <functional>

#include "common/qt/text_qt.h"
#include "data/src/data_module.h"

namespace lark::settingsDB {
namespace {

using engine::TTblField;
using engine::TTblTable;

// A handle of its own on TSystem, so that a caller holding the data module's
// TSystem open is not disturbed.
struct SystemTable {
  TTblTable t;
  // Only the session, database, table and index names are copied from the data module's object, so
  // its current row and state stay untouched.
  explicit SystemTable(data::TDM& dm) {
    TTblTable& shared = dm.Table("TSystem");
    t.SessionName = shared.SessionName;
    t.DatabaseName = shared.DatabaseName;
    t.TableName = shared.TableName;
    t.SetIndexName(shared.IndexName());
    t.Open();
  }
  ~SystemTable() {
    // A pending append or edit left by an exception is cancelled here; errors are swallowed
    // because a destructor must not throw.
    try {
      if (t.State() != engine::TDataSetState::dsBrowse) t.Cancel();
      t.Close();
    } catch (...) {
    }
  }
  bool Find(const QString& key) {
    t.First();
    return t.Locate("Key", engine::TTblValue(QStringToWin1252(key)), engine::loCaseInsensitive);
  }
};

void Set(data::TDM& dm, const QString& key, const char* field, const std::function<void(TTblField&)>& write) {
  SystemTable s(dm);
  if (s.Find(key)) {
    s.t.Edit();
  } else {
    // For a new key the other three value fields stay empty: after SetInt(dm, "X", 5), GetText(dm,
    // "X") reads empty text.
    s.t.Append();
    s.t.FieldByName("Key").SetAsString(QStringToWin1252(key));
  }
  write(s.t.FieldByName(field));
  s.t.Post();
}

}  // namespace

void SetText(data::TDM& dm, const QString& key, const QString& text) {
  Set(dm, key, "Data", [&](TTblField& f) { f.SetAsString(QStringToWin1252(text)); });
}
void SetDate(data::TDM& dm, const QString& key, TDateTime date) {
  Set(dm, key, "DateData", [&](TTblField& f) { f.SetAsDateTime(date); });
}
void SetBool(data::TDM& dm, const QString& key, bool flag) {
  Set(dm, key, "BoolData", [&](TTblField& f) { f.SetAsBoolean(flag); });
}
void SetInt(data::TDM& dm, const QString& key, int number) {
  Set(dm, key, "IntData", [&](TTblField& f) { f.SetAsInteger(number); });
}

QString GetText(data::TDM& dm, const QString& key) {
  SystemTable s(dm);
  return s.Find(key) ? QStringFromWin1252(s.t.FieldByName("Data").AsString()) : QString();
}
TDateTime GetDate(data::TDM& dm, const QString& key) {
  SystemTable s(dm);
  return s.Find(key) ? s.t.FieldByName("DateData").AsDateTime() : *EncodeDate(1900, 1, 1);
}
bool GetBool(data::TDM& dm, const QString& key) {
  SystemTable s(dm);
  return s.Find(key) && s.t.FieldByName("BoolData").AsBoolean();
}
int GetInt(data::TDM& dm, const QString& key) {
  SystemTable s(dm);
  return s.Find(key) ? s.t.FieldByName("IntData").AsInteger() : 0;
}
bool KeyExists(data::TDM& dm, const QString& key) {
  SystemTable s(dm);
  return s.Find(key);
}

}  // namespace lark::settingsDB
