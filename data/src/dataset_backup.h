// A backup of a data set while it is in use: the eight database files as
// their last commits left them, all taken at one moment between two whole
// operations, written into a folder and then opened and checked there. The
// copies are whole files that need no journal; encrypted files stay
// encrypted with the data set's password.
#pragma once

#include <string>
#include <vector>

namespace lark::data {

struct BackupResult {
  bool ok = false;
  // What went wrong (one line each): a file that could not be copied, or a
  // problem the check of the copy found. Empty when ok.
  std::vector<std::string> problems;
};

// dataDir and destDir end in "/". destDir is made when missing; a folder
// that already holds one of the eight files is refused, so a backup never
// replaces another. Nothing of the data set is written.
BackupResult BackUpDataSet(const std::string& dataDir, const std::string& destDir, const std::string& password);

// The eight file names of a data set.
std::vector<std::string> DataSetFileNames();

// Opens every table of the eight files in dir (ending in "/") read-only and
// asks each file for problems of its own storage; one line each, the file
// named first. Writes nothing.
std::vector<std::string> CheckDataSetFiles(const std::string& dir, const std::string& password);

}  // namespace lark::data
