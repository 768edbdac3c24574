// The tools around the instruction tables: the filters of the overview of
// one account's instructions (TAutoFindByAcForm) with its grid columns, and
// the tidy-up that deletes instructions expired more than a year ago
// (TAutoTranTidyForm).
#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "ledger/src/automatic/auto_instructions.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

// The filter of one instruction table for account `code`: its own rows (a
// transfer's paying or receiving account), live ones only unless
// `showExpired`.
std::string OverviewFilter(AutoKind kind, int code, bool showExpired);

// A grid column of the overview: field, title and whole-percent width.
struct OverviewColumn {
  const char* field;
  const char* title;
  int widthPercent;
};
std::vector<OverviewColumn> OverviewColumns(AutoKind kind);

// Today minus one calendar year (29 February goes to 28 February).
TDateTime TidyCutOff(TDateTime today);
// Deletes the instructions marked "Y" (or "y") whose next due date is
// before the cut-off, in all three tables; live instructions and those of
// closed accounts stay. The number deleted; -1 after the bail-out box.
int DeleteOldExpiredInstructions(data::TDM& dm, TDateTime today);

}  // namespace lark::ledger
