// Rewrites of a table's files that a handler kept open must follow, each
// with the names that are left of a table holding "a" and "b".
#pragma once

#include <functional>
#include <string>
#include <vector>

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
         t.RestructureTable();
       },
       {"a", "b"}},
  };
}

}  // namespace lark::engine::test
