// A small registry of our own: one INI-like file per root ("hklm.ini",
// "hkcu.ini") in the configuration folder. Keys are paths ("SOFTWARE/Marrowfen
// Software/Ledgerlark6"; "\" and "/" both separate) compared without regard to
// case, as are value names. A key may exist without values, and a key exists
// when it or any key below it was created. Values are text or integers.
//
// Folder: $LEDGERLARK_CONFIG_DIR, else $XDG_CONFIG_HOME/Marrowfen Software/,
// else ~/.config/Marrowfen Software/. Every call reads the file afresh (the
// two programs share it); writes replace the file atomically under a lock.
#pragma once

#include <QString>
#include <optional>

namespace lark::registry {

enum class Root { LocalMachine, CurrentUser };

struct Value {
  enum class Type { String, Integer };
  Type type = Type::String;
  QString text;
  int number = 0;

  static Value Text(const QString& t) { return Value{Type::String, t, 0}; }
  static Value Integer(int n) { return Value{Type::Integer, QString(), n}; }
};

QString ConfigDir();
QString RootFile(Root root);

bool KeyExists(Root root, const QString& key);
// Creates the key (and so its parents); false when the file cannot be written.
bool CreateKey(Root root, const QString& key);
// Nothing when the key or the value does not exist.
std::optional<Value> ReadValue(Root root, const QString& key, const QString& name);
// False when the key does not exist and createKey is false, or when the file
// cannot be written.
bool WriteValue(Root root, const QString& key, const QString& name, const Value& value, bool createKey);
bool DeleteValue(Root root, const QString& key, const QString& name);
// Removes the key with everything below it.
bool DeleteKey(Root root, const QString& key);

}  // namespace lark::registry
