#include "data/src/table_rows.h"

#include "data/src/data_module.h"

namespace lark::data {
namespace {

// A second, read-only handle on the table behind the object.
void Handle(TDM& dm, engine::TTblTable& t, const std::string& object) {
  const engine::TTblTable& shared = dm.Table(object);
  t.SessionName = shared.SessionName;
  t.DatabaseName = shared.DatabaseName;
  t.TableName = shared.TableName;
  t.ReadOnly = true;
}

}  // namespace

bool TableHasRows(TDM& dm, const std::string& object) {
  engine::TTblTable t;
  Handle(dm, t, object);
  t.Open();
  t.First();
  const bool any = !t.Eof();
  t.Close();
  return any;
}

int CountRowsWhere(TDM& dm, const std::string& object, const std::string& field, const std::string& value,
                   int enough) {
  engine::TTblTable t;
  Handle(dm, t, object);
  t.SetFilter(engine::FilterEquals(field, value));
  t.SetFiltered(true);
  t.Open();
  int n = 0;
  for (t.First(); !t.Eof() && n < enough; t.Next()) ++n;
  t.Close();
  return n;
}

}  // namespace lark::data
