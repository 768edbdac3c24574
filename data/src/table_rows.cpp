/*
 * Both checks open a private read-only handle, so the data module's object keeps its current row.
 */
#include "data/src/table_rows.h"

#include "data/src/table_handle.h"

namespace lark::data {

bool TableHasRows(TDM& dm, const std::string& object) {
  TableHandle t(dm, object);
  t->ReadOnly = true;
  t->Open();
  t->First();
  return !t->Eof();
}

int CountRowsWhere(TDM& dm, const std::string& object, const std::string& field, const std::string& value,
                   int enough) {
  TableHandle t(dm, object);
  t->ReadOnly = true;
  t->SetFilter(engine::FilterEquals(field, value));
  t->SetFiltered(true);
  t->Open();
  int n = 0;
  // The walk stops at enough: with enough 2 and five matching rows, the result is 2.
  for (t->First(); !t->Eof() && n < enough; t->Next()) ++n;
  return n;
}

}  // namespace lark::data
