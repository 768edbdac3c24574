// The tables a converted data set is written with: the layout of version 6.0,
// which the table upgrade of the main program then brings to the current one.
// Derived from the current catalogue by undoing what the upgrade adds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/src/schema_catalogue.h"

namespace lark::data {

// The databases of the 6.0 layout and their tables, in the order they are
// created (History.sdb has none: the upgrade creates its table).
const std::vector<TableDef>& Version60Tables();
const TableDef& Version60Table(const std::string& name);
// Databases in creation order with their status texts' names.
struct Version60Database {
  std::string name;   // "EDLookups"
  std::string label;  // "Lookups", as in "Creating Tables - Lookups"
};
const std::vector<Version60Database>& Version60Databases();

class TDM;
// Creates the eight database files of dm's data directory and the tables of
// the 6.0 layout, one database at a time; `creating` is told each
// database's label before, `created` after. Every database is left closed.
void CreateVersion60Databases(TDM& dm, const std::function<void(const std::string&)>& creating = {},
                              const std::function<void()>& created = {});

}  // namespace lark::data
