// The books of a data set as text: every row of the accounts, the
// transactions and the cost code totals, for tests that require two data
// sets to hold exactly the same books.
#pragma once

#include <string>

#include "data/src/data_module.h"
#include "engine/tbl.h"

namespace lark::fixture {

inline std::string Books(data::TDM& dm) {
  std::string out;
  for (const char* object : {"TAccounts", "TTransact", "TCostCode"}) {
    engine::TTblTable t;
    data::ReadOnlyHandle(dm, t, object);
    t.Open();
    out += std::string(object) + " " + std::to_string(t.RecordCount()) + "\n";
    for (t.First(); !t.Eof(); t.Next()) {
      for (int i = 0; i < t.FieldCount(); ++i) out += t.Fields(i).AsString() + "|";
      out += "\n";
    }
  }
  return out;
}

// Opens the data set in dir (ending in "/"), which applies its journals.
inline std::string BooksOf(const std::string& dir) {
  data::TDM dm;
  dm.BindDatabases(dir);
  dm.OpenDatabases();
  return Books(dm);
}

}  // namespace lark::fixture
