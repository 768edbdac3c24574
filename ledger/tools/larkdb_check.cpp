// larkdb check DATADIR: a folder holding a data set is checked file by file,
// as larkdb check FILE does, and then as a whole with the program's data set
// check (ledger/src/check/dataset_check.h): balances and cost code totals against
// the rows, transfers with both legs, occurrences posted once, accounts that
// exist; a data set whose tables still need the table upgrade is named so in
// one line. Every file is opened read-only, so nothing of the data set is
// written, even beside a running program.
#include <filesystem>
#include <string>
#include <vector>

#include "data/src/data_module.h"
#include "data/src/schema_catalogue.h"
#include "data/src/settings_db.h"
#include "ledger/src/check/dataset_check.h"

namespace larkdb {
using DataSetFilesFn = std::vector<std::string> (*)(const std::string& dir);
using DataSetCheckFn = std::vector<std::string> (*)(const std::string& dir);
bool SetDataSetCheck(DataSetFilesFn files, DataSetCheckFn check);
}  // namespace larkdb

namespace {

namespace fs = std::filesystem;

std::string Folder(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

// The eight files when any of them is there: a folder with some of them is a
// damaged data set, not a table directory.
std::vector<std::string> DataSetFiles(const std::string& dir) {
  std::vector<std::string> files;
  bool any = false;
  std::error_code ec;
  for (const lark::data::DatabaseDef& d : lark::data::Databases()) {
    files.push_back(Folder(dir) + d.fileName);
    any = any || fs::exists(files.back(), ec);
  }
  return any ? files : std::vector<std::string>{};
}

std::vector<std::string> CheckDataSet(const std::string& dir) {
  lark::data::TDM dm;
  dm.BindDatabases(Folder(dir));
  const std::vector<std::string> missing = dm.MissingDatabaseFiles();
  if (!missing.empty()) {
    std::string names;
    for (const std::string& f : missing) names += (names.empty() ? "" : ", ") + f;
    return {"The data set cannot be checked as a whole without " + names};
  }
  std::vector<std::string> problems;
  for (const lark::data::DatabaseDef& d : lark::data::Databases()) dm.Database(d.name).ReadOnly = true;
  dm.OpenDatabases();
  // The tables of an older layout (a data set carrydown made, or an older
  // build's) lack fields the check reads: say so instead of the engine.
  if (const QString version = lark::settingsDB::GetText(dm, "Version"); version != "6.11")
    return {"The data set has the tables of version " + (version.isEmpty() ? std::string("unknown") : version.toStdString()) +
            " and needs the table upgrade, which Ledgerlark runs when it next opens it; check it after that"};
  for (const QString& p : lark::ledger::DataSetCheck(dm).Run().problems) problems.push_back(p.toStdString());
  return problems;
}

const bool registered = larkdb::SetDataSetCheck(DataSetFiles, CheckDataSet);

}  // namespace
