// Rewrites of a table's files that a handler kept open must follow, each
// with the names that are left of a table holding "a" and "b", and how the
// names are read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/src/dataset/tbl_internals.h"
#include "engine/tbl.h"

namespace lark::engine::test {

struct TableRewrite {
  const char* what;
  std::function<void(TTblTable&)> rewrite;
  std::vector<std::string> names;
};

inline std::vector<TableRewrite> TableRewrites() {
  return {
      {"empty", [](TTblTable& t) { t.EmptyTable(); }, {}},
      {"create", [](TTblTable& t) { t.CreateTable(); }, {}},
      {"delete and create",
       [](TTblTable& t) {
         t.DeleteTable();
         t.CreateTable();
       },
       {}},
      {"restructure",
       [](TTblTable& t) {
         t.FieldDefs.Add("Extra", FieldType::ftInteger);
         TblInternals::RestructureTable(t);
       },
       {"a", "b"}},
  };
}

// The Name column of a defined table in "NameIndex" order, from the table
// opened and closed for the purpose.
inline std::vector<std::string> NamesInOrder(TTblTable& t) {
  t.SetIndexName("NameIndex");
  t.Open();
  std::vector<std::string> r;
  for (t.First(); !t.Eof(); t.Next()) r.push_back(t.FieldByName("Name").AsString());
  t.Close();
  return r;
}

}  // namespace lark::engine::test
