// A table object of one's own on the stored table behind a data-module table
// object, so that an operation walking or changing it leaves the data
// module's object (which a window may hold open on some row) alone. It is
// closed when it goes out of scope, an unposted change cancelled.
#pragma once

#include <string>

#include "data/src/data_module.h"
#include "data/src/schema_catalogue.h"
#include "engine/tbl.h"

namespace lark::data {

// Points `t` at the stored table `def` describes, in the data module's
// session: the one way code outside the data module names a table that has
// no data-module object.
inline void PointAtTable(engine::TTblTable& t, TDM& dm, const TableDef& def) {
  t.SessionName = dm.Session().SessionName();
  t.DatabaseName = def.database;
  t.TableName = def.name;
}

class TableHandle {
 public:
  // Points at the table of the data module's object `object`, with the
  // object's filter options and current index. Opens nothing.
  TableHandle(TDM& dm, const std::string& object) {
    const engine::TTblTable& shared = dm.Table(object);
    t_.Name = shared.Name;
    t_.SessionName = shared.SessionName;
    t_.DatabaseName = shared.DatabaseName;
    t_.TableName = shared.TableName;
    t_.SetFilterOptions(shared.FilterOptions());
    t_.SetIndexName(shared.IndexName());
  }
  // Points at a stored table the data module has no object for (one the
  // table upgrade makes or rewrites, or one of an older layout's catalogue)
  // by its definition, in the data module's session. Opens nothing.
  TableHandle(TDM& dm, const TableDef& def) { PointAtTable(t_, dm, def); }
  ~TableHandle() {
    try {
      if (t_.State() == engine::TDataSetState::dsEdit || t_.State() == engine::TDataSetState::dsInsert) t_.Cancel();
      t_.Close();
    } catch (...) {
    }
  }
  TableHandle(const TableHandle&) = delete;
  TableHandle& operator=(const TableHandle&) = delete;

  engine::TTblTable& operator*() { return t_; }
  engine::TTblTable* operator->() { return &t_; }

 private:
  engine::TTblTable t_;
};

}  // namespace lark::data
