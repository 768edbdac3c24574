#include "data/src/new_dataset.h"

#include <QString>

#include <cctype>
#include <exception>
#include <filesystem>

#include "data/src/data_module.h"
#include "data/src/locale/engine_locale_qt.h"
#include "data/src/schema_catalogue.h"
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

bool MakeNewDataset(const std::string& dirIn, const std::string& month, std::string* error) {
  std::string dir = dirIn;
  if (dir.empty() || dir.back() != '/') dir += '/';
  const std::string monthName = month.empty() ? std::string() : StartMonthName(month);
  if (!month.empty() && monthName.empty()) {
    *error = "Not a month: " + month;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = "Cannot create the directory " + dir;
    return false;
  }
  for (const DatabaseDef& d : Databases())
    if (std::filesystem::exists(dir + d.fileName, ec)) {
      *error = "A data set exists already: " + dir + d.fileName;
      return false;
    }
  try {
    // Index orders as the program will keep them.
    ApplyEngineLocaleFromQt();
    TDM dm;
    dm.BindDatabases(dir);
    dm.CreateDatabases();
    if (!monthName.empty()) settingsDB::SetText("finmonth", QString::fromStdString(monthName));
    dm.FillNewDatabases(monthName.empty() ? 4 : MonthNumber(monthName), Today());
  } catch (const std::exception& e) {
    *error = e.what();
    // None of the files existed before: a half-made data set goes again.
    for (const DatabaseDef& d : Databases()) std::filesystem::remove(dir + d.fileName, ec);
    return false;
  }
  return true;
}

}  // namespace lark::data
