/*
 * Backs up a data set by copying the database files that the schema catalogue lists into a new
 * folder, then reopening the copies read-only to check them. BackUpDataSet refuses three cases
 * before anything is copied: the data directory itself, a folder that cannot be made, and a folder
 * already holding any of the files. It then hands the full source paths to the engine's copy and
 * runs CheckDataSetFiles over the destination. Problems collect as lines in BackupResult.
 */
#include "data/src/dataset_backup.h"

#include <filesystem>

#include "data/src/schema_catalogue.h"
#include "engine/tbl.h"

namespace lark::data {

std::vector<std::string> DataSetFileNames() {
  std::vector<std::string> names;
  for (const DatabaseDef& d : Databases()) names.push_back(d.fileName);
  return names;
}

std::vector<std::string> CheckDataSetFiles(const std::string& destDir, const std::string& password) {
  std::vector<std::string> problems;
  // A separate session name keeps the check apart from the program's "Ledgerlark" session, as the
  // engine knows sessions by name.
  engine::TTblSession session("LedgerlarkBackupCheck");
  session.Open();
  for (const DatabaseDef& d : Databases()) {
    engine::TTblDatabase db;
    db.SetSessionName(session.SessionName());
    db.SetDatabaseName("BackupCheck" + d.name);
    db.SetDatabaseFileName(destDir + d.fileName);
    db.Password = password;
    db.ReadOnly = true;
    // Any exception from the open, the storage check or a table open ends this file's check with
    // one line naming the file; the remaining files are still checked.
    try {
      db.Open();
      for (const std::string& p : db.CheckStorage()) problems.push_back(d.fileName + ": " + p);
      for (const std::string& table : d.tables) {
        engine::TTblTable t;
        t.SessionName = session.SessionName();
        t.DatabaseName = db.DatabaseName();
        t.TableName = table;
        t.ReadOnly = true;
        t.Open();
        // The count is discarded: the call only has to succeed for the table to pass.
        t.RecordCount();
        t.Close();
      }
      db.Close();
    } catch (const std::exception& e) {
      problems.push_back(d.fileName + ": " + e.what());
    }
  }
  session.Close();
  return problems;
}

BackupResult BackUpDataSet(const std::string& dataDir, const std::string& destDir, const std::string& password) {
  BackupResult r;
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error_code, equivalent returns false when a path does not exist yet, so a new
  // destination folder passes on to be created.
  if (fs::equivalent(fs::path(dataDir), fs::path(destDir), ec)) {
    r.problems.push_back("A backup cannot go into the data directory itself: choose another folder.");
    return r;
  }
  // An existing folder is no error here; is_directory then confirms the path is a folder and not a
  // file.
  fs::create_directories(destDir, ec);
  if (ec || !fs::is_directory(destDir)) {
    r.problems.push_back("The folder '" + destDir + "' cannot be made: " + ec.message());
    return r;
  }
  std::vector<std::string> paths;
  // Every name is checked before anything is copied, so a folder holding any one file is refused
  // with nothing written.
  for (const std::string& name : DataSetFileNames()) {
    if (fs::exists(destDir + name, ec)) {
      r.problems.push_back("The folder '" + destDir + "' holds " + name +
                           " already; a backup never replaces another. Choose an empty folder.");
      return r;
    }
    paths.push_back(dataDir + name);
  }
  try {
    // A trailing slash is dropped, e.g. "/backup/" becomes "/backup"; a lone "/" stays as it is
    // because of the size check.
    engine::CopyDatabaseFiles(paths, password, destDir.size() > 1 && destDir.back() == '/'
                                                   ? destDir.substr(0, destDir.size() - 1)
                                                   : destDir);
  } catch (const std::exception& e) {
    r.problems.push_back(e.what());
    return r;
  }
  // The check's findings replace the list, and ok holds only when it found nothing.
  r.problems = CheckDataSetFiles(destDir, password);
  r.ok = r.problems.empty();
  return r;
}

}  // namespace lark::data
