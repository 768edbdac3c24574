// larkdb new-dataset DIR [--start-month MONTH]: the eight database files of a
// new data set with their initial rows, without the first-time setup window.
// MONTH is an English month name or 1..12; it is stored as the financial-year
// start month, as first-time setup does. Without it no start month is stored
// and the financial year of the initial rows starts in April.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/qt/app_state.h"
#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
using PasswordFn = std::string (*)();
bool SetDefaultPasswordSource(PasswordFn fn);
}  // namespace larkdb

namespace {

int NewDataset(const std::vector<std::string>& args) {
  std::string dir, month;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--start-month" && i + 1 < args.size()) month = args[++i];
    else if (dir.empty() && args[i].rfind("--", 0) != 0) dir = args[i];
    else dir.clear(), i = args.size();
  }
  if (dir.empty()) {
    std::cerr << "usage: larkdb new-dataset DIR [--start-month MONTH]\n";
    return 2;
  }
  std::string error;
  if (!lark::data::MakeNewDataset(dir, month, &error)) {
    std::cerr << error << '\n';
    return 1;
  }
  return 0;
}

const bool registered = larkdb::RegisterCommand("new-dataset", "new-dataset DIR [--start-month MONTH]", NewDataset);
// The other subcommands open the program's files with its own password.
const bool passwordSource = larkdb::SetDefaultPasswordSource(
    [] { return lark::QStringToWin1252(lark::DatabasePassword()); });

}  // namespace
