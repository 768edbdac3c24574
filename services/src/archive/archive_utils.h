// The archive settings ("Archiveflag", "ArchYears", "LastArch" in the
// settings store) and the dates derived from them: the cut-off date before
// which transactions and long-closed accounts move to the archive, and
// whether the automatic run at start-up is due.
#pragma once

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::services::ArchiveUtils {

// The years a data set without a setting keeps (also for 0 stored).
inline constexpr int kDefaultYears = 99;
// Days after the last run before the next automatic one: later than
// "LastArch" + 14 days.
inline constexpr int kDaysBetweenRuns = 14;

void SetArchiveFlag(data::TDM& dm, bool on);
bool GetArchiveFlag(data::TDM& dm);
void SetArchiveYears(data::TDM& dm, int years);
// 99 when absent or not above 0 (a negative count would put the cut-off in
// the future and archive every transaction).
int GetArchiveYears(data::TDM& dm);
// `today` moved back GetArchiveYears() calendar years, the day clipped to
// the end of a shorter month (29 February to 28 February).
TDateTime ArchiveCutOffDate(data::TDM& dm, TDateTime today);
void SetLastArchiveDate(data::TDM& dm, TDateTime date);
// Stores and returns `today` when no date is stored.
TDateTime GetLastArchiveDate(data::TDM& dm, TDateTime today);
bool ArchiveDue(data::TDM& dm, TDateTime today);

// The pure forms of the two dates, for the windows and tests.
TDateTime CutOffDate(TDateTime today, int years);
bool Due(bool flag, TDateTime lastRun, TDateTime today);

}  // namespace lark::services::ArchiveUtils
