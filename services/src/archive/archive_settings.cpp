/*
 * Maps the stored archive settings to the years the window shows, and stores the window's choices.
 */
#include "services/src/archive/archive_settings.h"

#include "services/src/archive/archive_utils.h"

namespace lark::services {

int YearsShown(data::TDM& dm, bool archiving) {
  if (!archiving) return kYearsWhenOff;
  const int years = ArchiveUtils::GetArchiveYears(dm);
  // An absent, zero or 99 setting shows 4, while a stored 10 shows 10.
  return years == ArchiveUtils::kDefaultYears ? kYearsOfferedForDefault : years;
}

bool SaveArchiveSettings(data::TDM& dm, bool archiving, int years) {
  // The flag is read before it is overwritten, so the result is true only for a change from off to
  // on.
  const bool wasOn = ArchiveUtils::GetArchiveFlag(dm);
  ArchiveUtils::SetArchiveFlag(dm, archiving);
  ArchiveUtils::SetArchiveYears(dm, years);
  return !wasOn && archiving;
}

}  // namespace lark::services
