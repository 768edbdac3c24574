// larkdb restore BACKUP DATADIR: replaces the data set in DATADIR with the
// backup in BACKUP as one operation (services/src/restore/restore_data_set.h),
// keeping the replaced files in a dated folder beside DATADIR. Exit 0 when
// restored, 1 with the reasons when nothing was changed, 2 for a wrong
// command line. The program must be closed.
#include <iostream>
#include <string>
#include <vector>

#include "common/qt/secrets.h"
#include "common/qt/text_qt.h"
#include "ledger/src/posting/posting_engine.h"
#include "services/src/restore/restore_data_set.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
}  // namespace larkdb

namespace {

constexpr char kUsage[] = "restore BACKUP DATADIR";

int Restore(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: larkdb " << kUsage << '\n';
    return 2;
  }
  const lark::services::RestoreResult r = lark::services::RestoreDataSet(
      args[0], args[1], lark::QStringToWin1252(lark::DatabasePassword()), lark::ledger::SystemNow());
  const std::string report =
      lark::services::RestoreReport(r, QString::fromLocal8Bit(args[0].c_str()), QString::fromLocal8Bit(args[1].c_str()))
          .toStdString();
  (r.restored ? std::cout : std::cerr) << report << '\n';
  return r.restored ? 0 : 1;
}

const bool registered = larkdb::RegisterCommand("restore", kUsage, Restore);

}  // namespace
