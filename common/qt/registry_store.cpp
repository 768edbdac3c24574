/*
 * Keeps registry-style keys and values in one text file per root, parsed into a Hive of Keys and
 * Entries and written back whole. Every public call loads the file afresh. Reads go through Load,
 * which treats an unreadable file as empty. Changes go through Modify, which takes a lock file
 * beside the data file, reloads with TryLoad, applies a lambda to the in-memory Hive and saves
 * only when the lambda returns true. Paths pass through NormalKey before any lookup and compare
 * without regard to case.
 */
#include "common/qt/registry_store.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>
#include <vector>

namespace lark::registry {
namespace {

// One line of a key's section: a parsed value, or a line we could not read,
// kept as it stands so that rewriting the file loses nothing.
struct Entry {
  // name and value hold a parsed line; raw and isRaw hold an unreadable line, which FindEntry and
  // DeleteValue never match and Save writes back unchanged.
  QString name;
  Value value;
  QString raw;
  bool isRaw = false;
};

struct Key {
  QString path;
  std::vector<Entry> entries;
};

// TryLoad merges a repeated section (same path, any case) into the first Key, so each path appears
// once in keys.
struct Hive {
  QStringList header;  // lines before the first key, kept verbatim
  std::vector<Key> keys;
};

// Turns backslashes into slashes and drops empty parts, so "\SOFTWARE\\Foo\" becomes
// "SOFTWARE/Foo". An empty or all-separator key becomes "", which Exists and CreateKey treat as
// the always-present root and DeleteKey refuses.
QString NormalKey(const QString& key) {
  QString k = key;
  k.replace('\\', '/');
  const QStringList parts = k.split('/', Qt::SkipEmptyParts);
  return parts.join('/');
}

bool SameKey(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Gives backslash, quote, newline, CR and tab a backslash form so a name or text stays on one line
// inside its quotes; ReadQuoted undoes it.
QString Escape(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  for (QChar c : s) {
    switch (c.unicode()) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Reads a quoted string starting at pos (which holds the opening quote);
// leaves pos after the closing quote.
std::optional<QString> ReadQuoted(const QString& line, qsizetype& pos) {
  if (pos >= line.size() || line.at(pos) != '"') return std::nullopt;
  QString out;
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line.at(pos);
    if (c == '"') { ++pos; return out; }
    // A backslash takes the next character: n, r and t map back to control characters, and
    // anything else, including a quote or backslash, is taken literally. A backslash at the end of
    // the line makes it unreadable.
    if (c == '\\') {
      if (++pos >= line.size()) return std::nullopt;
      switch (line.at(pos).unicode()) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += line.at(pos);
      }
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// Accepts two shapes with no blanks around '=': "name"="text" ending at the closing quote, or
// "name"=int:N where the rest after int: must convert with QString::toInt, e.g. "Port"=int:8080.
// Anything else returns nothing and TryLoad keeps the line raw.
std::optional<Entry> ParseValueLine(const QString& line) {
  qsizetype pos = 0;
  auto name = ReadQuoted(line, pos);
  if (!name || pos >= line.size() || line.at(pos) != '=') return std::nullopt;
  ++pos;
  Entry e;
  e.name = *name;
  if (pos < line.size() && line.at(pos) == '"') {
    auto text = ReadQuoted(line, pos);
    if (!text || pos != line.size()) return std::nullopt;
    e.value = Value::Text(*text);
    return e;
  }
  const QString rest = line.mid(pos);
  if (!rest.startsWith("int:")) return std::nullopt;
  bool ok = false;
  const int n = rest.mid(4).toInt(&ok);
  if (!ok) return std::nullopt;
  e.value = Value::Integer(n);
  return e;
}

// Nothing when the file exists but cannot be read: writing over it would
// lose what it holds.
std::optional<Hive> TryLoad(Root root) {
  Hive hive;
  QFile f(RootFile(root));
  // A missing file is an empty hive, not an error, so the first write creates it.
  if (!f.exists()) return hive;
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // Splitting on LF and chopping a trailing CR reads both LF and CRLF files.
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  Key* current = nullptr;
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    // Blank lines are dropped, so the blank line Save writes before each section does not pile up
    // over repeated saves.
    if (line.isEmpty()) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      const QString path = NormalKey(line.mid(1, line.size() - 2));
      current = nullptr;
      for (Key& k : hive.keys)
        if (SameKey(k.path, path)) current = &k;
      if (!current) {
        hive.keys.push_back(Key{path, {}});
        current = &hive.keys.back();
      }
      continue;
    }
    // Lines before the first section form the header and are written back verbatim.
    if (!current) {
      hive.header << line;
      continue;
    }
    auto e = ParseValueLine(line);
    if (e) {
      current->entries.push_back(*e);
    } else {
      Entry raw;
      raw.isRaw = true;
      raw.raw = line;
      current->entries.push_back(raw);
    }
  }
  return hive;
}

// Readers see an empty hive when the file cannot be read, so they find no key or value.
Hive Load(Root root) { return TryLoad(root).value_or(Hive{}); }

// Rewrites the whole file: the header, or a one-line comment naming the root when there is none,
// then each key as a bracketed line with its entries. QSaveFile replaces the target only on
// commit, so a failed write leaves the old file in place.
bool Save(Root root, const Hive& hive) {
  QString text;
  if (hive.header.isEmpty()) {
    text += root == Root::LocalMachine ? "; HKEY_LOCAL_MACHINE\n" : "; HKEY_CURRENT_USER\n";
  } else {
    for (const QString& l : hive.header) text += l + '\n';
  }
  for (const Key& k : hive.keys) {
    text += "\n[" + k.path + "]\n";
    for (const Entry& e : k.entries) {
      if (e.isRaw) {
        text += e.raw + '\n';
      } else if (e.value.type == Value::Type::String) {
        text += '"' + Escape(e.name) + "\"=\"" + Escape(e.value.text) + "\"\n";
      } else {
        text += '"' + Escape(e.name) + "\"=int:" + QString::number(e.value.number) + '\n';
      }
    }
  }
  if (!QDir().mkpath(ConfigDir())) return false;
  QSaveFile f(RootFile(root));
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  if (f.write(bytes) != bytes.size()) return false;
  return f.commit();
}

Key* FindKey(Hive& hive, const QString& path) {
  for (Key& k : hive.keys)
    if (SameKey(k.path, path)) return &k;
  return nullptr;
}

// A path exists when listed or when a listed key starts with it followed by '/'. With only "A/B/C"
// stored, "A" and "A/B" exist, but "A/Bx" does not, because the character after the prefix must be
// a slash.
bool Exists(const Hive& hive, const QString& path) {
  if (path.isEmpty()) return true;
  for (const Key& k : hive.keys) {
    if (SameKey(k.path, path)) return true;
    if (k.path.size() > path.size() && k.path.at(path.size()) == '/' &&
        SameKey(k.path.left(path.size()), path))
      return true;
  }
  return false;
}

Entry* FindEntry(Key& key, const QString& name) {
  for (Entry& e : key.entries)
    if (!e.isRaw && e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

// Serialises read-modify-write between processes.
template <typename F>
bool Modify(Root root, F change) {
  // The lock sits beside the data file, so the folder must exist first. A lock older than 10
  // seconds is taken over as stale, and waiting gives up with false after 5 seconds. Reloading
  // inside the lock keeps another process's changes. An unreadable file or a change returning
  // false saves nothing.
  if (!QDir().mkpath(ConfigDir())) return false;
  QLockFile lock(RootFile(root) + ".lock");
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000)) return false;
  std::optional<Hive> hive = TryLoad(root);
  if (!hive || !change(*hive)) return false;
  return Save(root, *hive);
}

}  // namespace

// The environment override wins; otherwise the XDG base or ~/.config with a fixed vendor folder.
// The result always ends in '/' so RootFile can append a file name.
QString ConfigDir() {
  QString dir = qEnvironmentVariable("LEDGERLARK_CONFIG_DIR");
  if (dir.isEmpty()) {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + "/.config";
    dir = base + "/Marrowfen Software";
  }
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

QString RootFile(Root root) {
  return ConfigDir() + (root == Root::LocalMachine ? "hklm.ini" : "hkcu.ini");
}

bool KeyExists(Root root, const QString& key) {
  return Exists(Load(root), NormalKey(key));
}

// Only the key itself is added; its parents need no sections because Exists counts any key below
// them. The empty root path succeeds without touching the file.
bool CreateKey(Root root, const QString& key) {
  const QString path = NormalKey(key);
  if (path.isEmpty()) return true;
  return Modify(root, [&](Hive& hive) {
    if (!FindKey(hive, path)) hive.keys.push_back(Key{path, {}});
    return true;
  });
}

// Reads without taking the lock.
std::optional<Value> ReadValue(Root root, const QString& key, const QString& name) {
  Hive hive = Load(root);
  Key* k = FindKey(hive, NormalKey(key));
  if (!k) return std::nullopt;
  Entry* e = FindEntry(*k, name);
  if (!e) return std::nullopt;
  return e->value;
}

// Without createKey a value may still go into a key that exists only as a parent of a listed key;
// that key is then added as its own section. A same-named entry (any case) gets the new value but
// keeps its original spelling of the name; otherwise the entry is appended.
bool WriteValue(Root root, const QString& key, const QString& name, const Value& value, bool createKey) {
  const QString path = NormalKey(key);
  return Modify(root, [&](Hive& hive) {
    Key* k = FindKey(hive, path);
    if (!k) {
      if (!createKey && !Exists(hive, path)) return false;
      hive.keys.push_back(Key{path, {}});
      k = &hive.keys.back();
    }
    if (Entry* e = FindEntry(*k, name)) {
      e->value = value;
    } else {
      Entry n;
      n.name = name;
      n.value = value;
      k->entries.push_back(n);
    }
    return true;
  });
}

// Removes only the first matching entry. When the key or value is absent it returns false and
// nothing is saved.
bool DeleteValue(Root root, const QString& key, const QString& name) {
  const QString path = NormalKey(key);
  return Modify(root, [&](Hive& hive) {
    Key* k = FindKey(hive, path);
    if (!k) return false;
    for (auto it = k->entries.begin(); it != k->entries.end(); ++it) {
      if (!it->isRaw && it->name.compare(name, Qt::CaseInsensitive) == 0) {
        k->entries.erase(it);
        return true;
      }
    }
    return false;
  });
}

// Keeps the keys that are neither the path nor below it, by the same prefix rule as Exists. It
// returns false, and saves nothing, when no key was removed.
bool DeleteKey(Root root, const QString& key) {
  const QString path = NormalKey(key);
  if (path.isEmpty()) return false;
  return Modify(root, [&](Hive& hive) {
    const auto before = hive.keys.size();
    std::vector<Key> kept;
    for (Key& k : hive.keys) {
      const bool below = SameKey(k.path, path) ||
                         (k.path.size() > path.size() && k.path.at(path.size()) == '/' &&
                          SameKey(k.path.left(path.size()), path));
      if (!below) kept.push_back(std::move(k));
    }
    hive.keys = std::move(kept);
    return hive.keys.size() != before;
  });
}

}  // namespace lark::registry
