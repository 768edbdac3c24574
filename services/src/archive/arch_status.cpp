/*
 * Fills ArchStatus for the "Archive Status" window from the archive settings and the row counts of
 * the archived and live transaction tables.
 */
#include "services/src/archive/arch_status.h"

#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "services/src/archive/archive_utils.h"

namespace lark::services {
namespace {

int RowsOf(data::TDM& dm, const char* object) {
  data::TableHandle t(dm, object);
  t->ReadOnly = true;
  t->Open();
  return t->RecordCount();
}

}  // namespace

ArchStatus ReadArchStatus(data::TDM& dm, TDateTime today) {
  ArchStatus s;
  s.on = ArchiveUtils::GetArchiveFlag(dm);
  if (s.on) {
    s.status = "Archiving is turned on";
    s.years = QString("Archiving records over %1 years old").arg(ArchiveUtils::GetArchiveYears(dm));
    s.nextRun = "Next Archive will take place on " +
                DateToShortText(ArchiveUtils::GetLastArchiveDate(dm, today) + ArchiveUtils::kDaysBetweenRuns + 1);
  } else {
    s.status = "Archiving is turned off";
  }
  s.archived = RowsOf(dm, data::archtransact::kObject);
  s.live = RowsOf(dm, data::transact::kObject);
  return s;
}

}  // namespace lark::services
