// A new data set in a temporary folder with a data module bound to it, and a
// temporary registry folder, for the data and shell tests.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "data/src/data_module.h"
#include "data/src/new_dataset.h"

namespace lark::fixture {

struct DataSet {
  QTemporaryDir config;
  QTemporaryDir dir;
  std::unique_ptr<data::TDM> dm;

  // makeFiles false leaves the folder empty.
  explicit DataSet(bool makeFiles = true, const std::string& month = "April") {
    qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    if (makeFiles) {
      std::string error;
      if (!data::MakeNewDataset(Path(), month, &error)) throw std::runtime_error(error);
    }
  }
  std::string Path() const { return dir.path().toStdString() + "/"; }
  data::TDM& Bind() {
    dm = std::make_unique<data::TDM>();
    dm->BindDatabases(Path());
    return *dm;
  }
};

}  // namespace lark::fixture
