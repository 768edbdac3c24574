/*
 * Reads and writes the three archive settings, and derives from them the cut-off date and whether
 * the automatic run is due.
 */
#include "services/src/archive/archive_utils.h"

#include "common/src/month_steps.h"
#include "data/src/settings_db.h"

namespace lark::services::ArchiveUtils {
namespace {

constexpr char kFlagKey[] = "Archiveflag";
constexpr char kYearsKey[] = "ArchYears";
constexpr char kLastKey[] = "LastArch";

}  // namespace

void SetArchiveFlag(data::TDM& dm, bool on) { settingsDB::SetBool(dm, kFlagKey, on); }

bool GetArchiveFlag(data::TDM& dm) { return settingsDB::GetBool(dm, kFlagKey); }

void SetArchiveYears(data::TDM& dm, int years) { settingsDB::SetInt(dm, kYearsKey, years); }

int GetArchiveYears(data::TDM& dm) {
  const int years = settingsDB::GetInt(dm, kYearsKey);
  // An absent, zero or negative value gives 99.
  return years > 0 ? years : kDefaultYears;
}

// For example, 7 years moves today back 84 months.
TDateTime CutOffDate(TDateTime today, int years) { return MonthsOn(DateOf(today), -12 * years); }

TDateTime ArchiveCutOffDate(data::TDM& dm, TDateTime today) { return CutOffDate(today, GetArchiveYears(dm)); }

void SetLastArchiveDate(data::TDM& dm, TDateTime date) { settingsDB::SetDate(dm, kLastKey, DateOf(date)); }

TDateTime GetLastArchiveDate(data::TDM& dm, TDateTime today) {
  if (settingsDB::KeyExists(dm, kLastKey)) {
    const TDateTime stored = settingsDB::GetDate(dm, kLastKey);
    // A zero or negative stored date counts as none.
    if (stored > 0) return DateOf(stored);
  }
  // Storing today makes a missing date start the 14-day wait now instead of making a run due at
  // once, so this read can write.
  SetLastArchiveDate(dm, today);
  return DateOf(today);
}

bool Due(bool flag, TDateTime lastRun, TDateTime today) {
  // The comparison is strict: a last run on day D makes the next run due from D + 15, not D + 14.
  return flag && DateOf(today) > DateOf(lastRun) + kDaysBetweenRuns;
}

bool ArchiveDue(data::TDM& dm, TDateTime today) {
  if (!GetArchiveFlag(dm)) return false;
  return Due(true, GetLastArchiveDate(dm, today), today);
}

}  // namespace lark::services::ArchiveUtils
