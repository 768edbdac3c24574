#include "data/src/new_dataset.h"

#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <exception>
#include <filesystem>

#include "data/src/data_module.h"
#include "data/src/locale/engine_locale_qt.h"
#include "data/src/schema_catalogue.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"

namespace lark::data {

std::string StartMonthName(const std::string& text) {
  static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  if (!text.empty() && text.size() <= 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
      std::isdigit(static_cast<unsigned char>(text.back()))) {
    const int n = std::stoi(text);
    return n >= 1 && n <= 12 ? names[n - 1] : std::string();
  }
  for (const char* n : names)
    if (QString::fromStdString(text).compare(n, Qt::CaseInsensitive) == 0) return n;
  return {};
}

namespace {

// A data set is built in this folder inside the target and moved into place
// only once every file is whole, so a killed run never leaves one that looks
// complete. "complete" inside it says the build is through and only the move
// may be left.
constexpr char kBuildFolder[] = ".new-dataset/";
constexpr char kBuiltMark[] = "complete";

namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& names) {
  std::string r;
  for (const auto& n : names) r += (r.empty() ? "" : ", ") + n;
  return r;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The eight files in the order they go into place: the marker file that
// tells a data directory by its presence comes last.
std::vector<std::string> FileNames() {
  std::vector<std::string> names;
  for (const DatabaseDef& d : Databases())
    if (d.fileName != kMarkerFile) names.push_back(d.fileName);
  names.push_back(kMarkerFile);
  return names;
}

bool MoveIntoPlace(const std::string& dir, std::string* error) {
  const std::string aside = dir + kBuildFolder;
  for (const std::string& f : FileNames()) {
    if (fs::exists(dir + f)) continue;  // moved before the last run was stopped
    if (::rename((aside + f).c_str(), (dir + f).c_str()) != 0) {
      *error = "Cannot move " + aside + f + " to " + dir + f + ": " + std::strerror(errno);
      return false;
    }
  }
  SyncFolder(dir);
  std::error_code ec;
  fs::remove_all(aside, ec);
  return true;
}

}  // namespace

std::vector<std::string> MissingDataSetFiles(const std::string& dir) {
  std::vector<std::string> missing;
  std::error_code ec;
  for (const std::string& f : FileNames())
    if (!fs::exists(dir + f, ec)) missing.push_back(f);
  return missing;
}

bool BuildDatasetAside(const std::string& dirIn, const std::function<void(TDM&)>& build, std::string* error) {
  std::string dir = dirIn;
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    *error = "Cannot create the directory " + dir;
    return false;
  }
  const std::string aside = dir + kBuildFolder;
  std::vector<std::string> present, missing;
  for (const std::string& f : FileNames()) (fs::exists(dir + f, ec) ? present : missing).push_back(f);
  if (fs::exists(aside + kBuiltMark, ec)) {
    // A run was stopped while it moved the files into place: finish the move.
    for (const std::string& f : missing)
      if (!fs::exists(aside + f, ec)) {
        *error = "The data set in " + dir + " is incomplete: " + f + " is neither there nor in " + aside;
        return false;
      }
    return MoveIntoPlace(dir, error);
  }
  if (!present.empty()) {
    *error = missing.empty() ? "A data set exists already: " + dir + present.front()
                             : "A data set is partly in place in " + dir + ": " + Join(present) + " exist, " +
                                   Join(missing) + " are missing. Move the files away or restore the missing ones.";
    return false;
  }
  // A build that was stopped is begun again.
  fs::remove_all(aside, ec);
  if (!fs::create_directory(aside, ec)) {
    *error = "Cannot create the directory " + aside;
    return false;
  }
  fs::permissions(aside, fs::perms::owner_all, ec);
  try {
    // Index orders as the program will keep them.
    ApplyEngineLocaleFromQt();
    {
      TDM dm;
      dm.BindDatabases(aside);
      build(dm);
    }  // every database is closed and synced here
    const std::string mark = aside + kBuiltMark;
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("Cannot write " + mark);
    ::close(fd);
    SyncFolder(aside);
  } catch (const std::exception& e) {
    *error = e.what();
    fs::remove_all(aside, ec);
    return false;
  }
  return MoveIntoPlace(dir, error);
}

bool MakeNewDataset(const std::string& dir, const std::string& month, std::string* error,
                    const NewUser* firstUser) {
  const std::string monthName = month.empty() ? std::string() : StartMonthName(month);
  if (!month.empty() && monthName.empty()) {
    *error = "Not a month: " + month;
    return false;
  }
  return BuildDatasetAside(
      dir,
      [&](TDM& dm) {
        dm.CreateDatabases();
        if (!monthName.empty()) settingsDB::SetText(dm, "finmonth", QString::fromStdString(monthName));
        dm.FillNewDatabases(monthName.empty() ? 4 : MonthNumber(monthName), Today());
        if (firstUser) AppendUser(dm, *firstUser);
      },
      error);
}

}  // namespace lark::data
