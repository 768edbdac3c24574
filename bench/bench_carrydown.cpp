// Converting a previous-version installation of 100,000 transactions with
// carrydown, then upgrading the converted data set to the current tables, as
// the first start after the import does. Prints "carrydown T s" and
// "upgrade T s"; together they should stay within 10 s.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/qt/run_context.h"
#include "common/qt/secrets.h"
#include "common/src/password_hash.h"
#include "data/src/data_module.h"
#include "importer/src/carrydown/data_import_form.h"
#include "services/src/upgrades/upgrade_6010_form.h"
#include "tests/support/v5_installation.h"

int main(int argc, char** argv) {
  using namespace lark;
  QCoreApplication app(argc, argv);
  const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir config, v5, target;
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  fixture::V5Installation::Write(v5.path().toStdString(), transactions);
  const QString dataDir = target.path() + "/data/";

  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  const auto t0 = Clock::now();
  const importer::ImportOutcome r = importer::DataImport(v5.path(), dataDir, V5Password()).Run();
  const auto t1 = Clock::now();
  if (!r.ok) {
    std::fprintf(stderr, "carrydown failed: %s\n", r.message.toStdString().c_str());
    return 1;
  }
  std::printf("carrydown %.2f s\n", seconds(t0, t1));
  std::fflush(stdout);

  data::TDM dm;
  dm.BindDatabases(dataDir.toStdString());
  const auto t2 = Clock::now();
  const services::UpgradeOutcome u =
      services::Upgrade6010(dm, data::Today(), kProgramBuild, kRegistryKey).Run(services::DataSetBuild(dm, kProgramBuild));
  const auto t3 = Clock::now();
  if (!u.ok) {
    std::fprintf(stderr, "upgrade failed: %s\n", u.message.toStdString().c_str());
    return 1;
  }
  std::printf("upgrade %.2f s\n", seconds(t2, t3));
  std::printf("total %.2f s for %d transactions\n", seconds(t0, t1) + seconds(t2, t3), transactions);
  return 0;
}
