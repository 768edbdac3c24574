/*
 * Builds the messages of the numbered engine exceptions. A number is looked up in a fixed table of
 * texts, and its %s and %d placeholders are filled in order from the caller's argument list. A
 * component prefix and a five-digit native error suffix are then added, and ETblException keeps
 * the number beside the composed what() text.
 */
#include "engine/src/errors.h"

#include <cstdio>

namespace lark::engine {

namespace {

struct Entry {
  int number;
  const char* text;
};

const Entry kEntries[] = {
    {4, "Cannot open table '%s'. DatabaseName = %s, DatabaseFileName = %s, InMemory = %d."},
    {5, "Cannot set filter '%s' on table '%s'. DatabaseName = %s, DatabaseFileName = %s, InMemory = %d."},
    {7, "Table is not opened, table name = '%s'."},
    {12, "Field not found. Table name = '%s', Field name = '%s'"},
    {1067, "Cannot add index. Field '%s' not found"},
    {1072, "Invalid session name '%s'"},
    {1073, "Cannot perform this operation on an active session"},
    {1075, "Duplicate session name '%s'"},
    {1076, "Session name missing"},
    {1080, "Cannot perform this operation on an open database"},
    {1081, "Database name missing"},
    {1082, "Duplicate database name '%s'"},
    {1083, "Cannot perform this operation on a closed database"},
    {1084, "Database handle owned by a different session"},
    {1085, "Dataset not in edit or insert mode"},
    {1086, "Field '%s' is not indexed and cannot be modified"},
    {1089, "Internal engine error. Cannot create visible records list"},
    {2117, "Cannot create table. Table '%s' already exists"},
    {2157, "AutoInc uniqueness violation. Update or insert of duplicate AutoInc value (%d) failed "},
};

// Each placeholder takes the next argument as given, so %d expects text the caller already
// formatted. Placeholders beyond the arguments vanish and surplus arguments are ignored. Example:
// number 7, component "T", args {"Orders"} gives "T: Table is not opened, table name = 'Orders'. -
// Native error: 00007".
std::string Build(int number, const std::string& component, std::initializer_list<std::string> args) {
  const char* t = ETblException::Text(number);
  std::string text;
  auto a = args.begin();
  for (const char* p = t; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (a != args.end()) text += *a++;
      // Steps over the type letter so it is not copied after the argument.
      ++p;
    } else {
      text += *p;
    }
  }
  char num[16];
  std::snprintf(num, sizeof num, "%05d", number);
  return (component.empty() ? std::string() : component + ": ") + text + " - Native error: " + num;
}

}  // namespace

// Linear search of the table; an unknown number yields "", so Build produces only the prefix and
// the suffix.
const char* ETblException::Text(int number) {
  for (const auto& e : kEntries)
    if (e.number == number) return e.text;
  return "";
}

ETblException::ETblException(int number, const std::string& component, std::initializer_list<std::string> args)
    : EngineError(Build(number, component, args)), number_(number) {}

}  // namespace lark::engine
