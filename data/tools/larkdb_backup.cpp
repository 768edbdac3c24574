// larkdb backup DATADIR DEST: a consistent copy of the data set's eight
// files in DEST, taken while the program may be running, then opened and
// checked there. Prints one line per problem and exits non-zero when the
// copy cannot be made or does not check out.
#include <iostream>
#include <string>
#include <vector>

#include "common/qt/text_qt.h"
#include "common/qt/secrets.h"
#include "data/src/dataset_backup.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
}  // namespace larkdb

namespace {

constexpr char kUsage[] = "backup DATADIR DEST";

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

int Backup(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: larkdb " << kUsage << '\n';
    return 2;
  }
  const std::string dataDir = WithSlash(args[0]), dest = WithSlash(args[1]);
  const lark::data::BackupResult r =
      lark::data::BackUpDataSet(dataDir, dest, lark::QStringToWin1252(lark::DatabasePassword()));
  for (const std::string& p : r.problems) std::cout << p << '\n';
  if (!r.ok) {
    std::cerr << "No whole backup was made in " << dest << ".\n";
    return 1;
  }
  std::cout << "Backup of " << dataDir << " in " << dest << ": eight files, checked.\n";
  return 0;
}

const bool registered = larkdb::RegisterCommand("backup", kUsage, Backup);

}  // namespace
