// Counting rows of a data-module table without moving its current row: the
// tests a window makes before it opens ("the table has a row").
#pragma once

#include <string>

namespace lark::data {

class TDM;

// Whether the table object holds at least one row.
bool TableHasRows(TDM& dm, const std::string& object);
// Rows whose text field equals value exactly, counted up to `enough`.
int CountRowsWhere(TDM& dm, const std::string& object, const std::string& field, const std::string& value,
                   int enough);

}  // namespace lark::data
