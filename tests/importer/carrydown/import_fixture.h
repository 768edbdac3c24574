// A version-5 installation written with pxlib in a temporary folder, an empty
// target folder and a temporary registry, for the import tests.
#pragma once

#include <QLocale>
#include <QTemporaryDir>

#include "common/qt/scripted_prompter.h"
#include "common/src/password_hash.h"
#include "data/src/data_module.h"
#include "importer/src/carrydown/data_import_form.h"
#include "tests/support/v5_installation.h"

namespace lark::fixture {

struct ImportFixture {
  QTemporaryDir config, v5, target;
  ScriptedPrompter prompter;
  explicit ImportFixture(int transactions = 0) {
    qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    qunsetenv("LEDGERLARK_V5_PASSWORD");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    SetHashCost(HashCost::Minimum);
    V5Installation::Write(V5Dir(), transactions);
  }
  std::string V5Dir() const { return v5.path().toStdString(); }
  QString TargetDir() const { return target.path() + "/data/"; }
  importer::ImportOutcome Import(const importer::ImportObserver& o = {}) {
    return importer::DataImport(v5.path(), TargetDir(), V5Password()).Run(o);
  }
};

}  // namespace lark::fixture
