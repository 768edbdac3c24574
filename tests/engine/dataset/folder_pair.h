// Two encrypted database files of one folder, A.sdb and B.sdb, each with a
// table "Rows" (a name, a code and a note), and what the two tables hold as
// one comparable state, and the states a workload went through: the fixture
// of the power-loss and disk-fault tests. The helpers change a table and the
// state that should follow together.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/src/container/file_io.h"
#include "engine/src/container/page_file.h"
#include "engine/tbl.h"

namespace folder_pair {

using namespace lark::engine;

inline const char kPassword[] = "pair pw";

// Each row as "code|name|note length|note hash".
struct Rows {
  std::multiset<std::string> a, b;
  bool operator==(const Rows& o) const { return a == o.a && b == o.b; }
  bool operator!=(const Rows& o) const { return !(*this == o); }
};

// The states a workload may have committed, in order: outside a batch each
// change starts a state of its own (any post may commit), a batch one for
// all of its changes. States before `durable` must never come back.
struct History {
  std::vector<Rows> states;
  size_t durable = 0;
  Rows& Next() {
    states.push_back(states.back());
    return states.back();
  }
  void Durable() { durable = states.size() - 1; }
};

inline std::string Note(int code, int length) { return std::string(size_t(length), char('a' + code % 26)); }

inline std::string RowText(int code, const std::string& name, const std::string& note) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : note) h = (h ^ c) * 1099511628211ull;
  return std::to_string(code) + "|" + name + "|" + std::to_string(note.size()) + "|" + std::to_string(h);
}

inline void Define(TTblTable& t, const std::string& database) {
  t.DatabaseName = database;
  t.TableName = "Rows";
  t.FieldDefs.Clear();
  t.FieldDefs.Add("Name", FieldType::ftString, 20);
  t.FieldDefs.Add("Code", FieldType::ftInteger);
  t.FieldDefs.Add("Note", FieldType::ftMemo);
}

// The two databases of a folder, connected as "<prefix>A" and "<prefix>B".
struct Pair {
  TTblDatabase a, b;
  std::string nameA, nameB;
  // `durable`: the files ("A", "B", "AB") whose every commit is durable.
  Pair(const std::string& dir, const std::string& prefix, bool readOnly = false, const std::string& durable = "")
      : nameA(prefix + "A"), nameB(prefix + "B") {
    for (auto [d, name, file] : {std::tuple{&a, nameA, "A.sdb"}, std::tuple{&b, nameB, "B.sdb"}}) {
      d->SetDatabaseName(name);
      d->SetDatabaseFileName(dir + "/" + file);
      d->Password = kPassword;
      d->ReadOnly = readOnly;
      d->DurableCommits = durable.find(d == &a ? 'A' : 'B') != std::string::npos;
      d->Open();
    }
  }
  std::vector<TTblDatabase*> Both() { return {&a, &b}; }
};

inline std::multiset<std::string> Read(const std::string& database) {
  std::multiset<std::string> rows;
  TTblTable t;
  Define(t, database);
  t.Open();
  for (t.First(); !t.Eof(); t.Next())
    rows.insert(RowText(t.FieldByName("Code").AsInteger(), t.FieldByName("Name").AsString(),
                        t.FieldByName("Note").AsString()));
  t.Close();
  return rows;
}

inline Rows Read(Pair& p) { return Rows{Read(p.nameA), Read(p.nameB)}; }

// Table changes, mirrored in `rows` (the side of the table's database).
inline void Append(TTblTable& t, std::multiset<std::string>& rows, int code, const std::string& name,
                   int noteLength) {
  t.Append();
  t.FieldByName("Name").SetAsString(name);
  t.FieldByName("Code").SetAsInteger(code);
  t.FieldByName("Note").SetAsString(Note(code, noteLength));
  t.Post();
  rows.insert(RowText(code, name, Note(code, noteLength)));
}

// Deletes or renames the row of `code`, which must be there.
inline void Delete(TTblTable& t, std::multiset<std::string>& rows, int code) {
  if (!t.Locate("Code", TTblValue(code))) throw std::runtime_error("no row " + std::to_string(code));
  rows.erase(rows.find(RowText(code, t.FieldByName("Name").AsString(), t.FieldByName("Note").AsString())));
  t.Delete();
}

inline void Rename(TTblTable& t, std::multiset<std::string>& rows, int code, const std::string& name) {
  if (!t.Locate("Code", TTblValue(code))) throw std::runtime_error("no row " + std::to_string(code));
  const std::string note = t.FieldByName("Note").AsString();
  rows.erase(rows.find(RowText(code, t.FieldByName("Name").AsString(), note)));
  t.Edit();
  t.FieldByName("Name").SetAsString(name);
  t.Post();
  rows.insert(RowText(code, name, note));
}

// Where the tests make their folders: memory when the system has it, since
// the engine syncs what it writes.
inline std::filesystem::path ScratchRoot() {
  return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
}

// A file layer in place, and journals copied in every `checkpointBytes`,
// for as long as the object lives.
struct Installed {
  Installed(container::FileIo* io, uint64_t checkpointBytes) {
    container::SetFileIoForTests(io);
    container::SetCheckpointBytesForTests(checkpointBytes);
  }
  ~Installed() {
    container::SetFileIoForTests(nullptr);
    container::SetCheckpointBytesForTests(4u << 20);
  }
};

// A new folder holding both files, each with its table and one row; removed
// with the object.
struct Folder {
  std::string dir;
  Rows rows;
  explicit Folder(const std::string& tag) {
    dir = (ScratchRoot() / ("ll_" + tag + "_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Pair p(dir, "Setup");
    for (auto [db, side, code] : {std::tuple{p.nameA, &rows.a, 1}, std::tuple{p.nameB, &rows.b, 2}}) {
      TTblTable t;
      Define(t, db);
      t.CreateTable();
      t.Open();
      Append(t, *side, code, "first", 10);
      t.Close();
    }
    p.a.Close();
    p.b.Close();
  }
  ~Folder() { std::filesystem::remove_all(dir); }
};

}  // namespace folder_pair
