// Restore Data Set: replaces the data set in a folder with a backup as one
// operation. The backup's eight files are copied as their last commits left
// them into a folder beside the data folder and checked there; then that
// folder and the data folder trade places in one step of the file system,
// and the folder now holding the replaced files (journals and commit log
// included) is named "<data folder> replaced <date and time>". Killed at any
// moment, the data folder holds either the old data set or the restored one,
// whole; the replaced files are never removed. Files of the data folder that
// are not the data set's are copied into the restored folder as well.
//
// The data set must be closed: a folder whose database files another program
// holds open is refused, as is a backup that lacks a file or does not check
// out; nothing is then changed in the data folder.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "common/src/datetime.h"

namespace lark::services {

struct RestoreResult {
  bool restored = false;
  // Where the replaced files are kept; empty when the data folder was new.
  QString keptIn;
  // What kept the restore from being made, one line each; the data folder
  // is then as it was.
  std::vector<QString> problems;
};

// Called after each step that reached the disk (tests stop the run there).
using RestoreStep = std::function<void(const char* step)>;

// backup and dataDir are folders (a trailing "/" or none); `now` dates the
// folder of the replaced files.
RestoreResult RestoreDataSet(const std::string& backup, const std::string& dataDir, const std::string& password,
                             TDateTime now, const RestoreStep& step = {});

// The message the window and larkdb show for a result.
QString RestoreReport(const RestoreResult& r, const QString& backup, const QString& dataDir);

}  // namespace lark::services
