// Cost code status: the cost codes of one financial year with their targets,
// year total and month totals (months in financial-year order), the cells
// over target, the clipboard text and the drill-down from a cell to the
// transactions behind it.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "common/src/datetime.h"
#include "data/src/cost_code_tables.h"
#include "reports/src/statement/statement.h"

namespace lark::data {
class TDM;
}
namespace lark::engine {
class TTblTable;
}

namespace lark::reports {

// The distinct years of TCostCode3, smallest first.
std::vector<QString> StatusYears(data::TDM& dm);

// The calendar month (1..12) of each month column, from the year's first.
std::array<int, 12> StatusMonthColumns(int startMonth);

struct StatusRow {
  data::CostCodeYear code;
  bool yearActualRed = false;        // spent more than the year's target
  std::array<bool, 12> monthRed{};   // by calendar month: spent more than the monthly target
};
std::vector<StatusRow> StatusRows(data::TDM& dm, const QString& finYear);

// Header and one line per row, the months April first whatever the year's
// start, every data line ending with a tab.
QString StatusClipboardText(const std::vector<StatusRow>& rows);

// A drill-down: the cost code's transactions of the year (month 0) or of
// one calendar month of it.
struct DrillDownRequest {
  QString costCode;
  QString finYear;
  int month = 0;
};
struct DrillDownOutcome {
  QString error;  // empty on success
  TDateTime from = 0, to = 0;
  int rows = 0;
  QString title;
  bool ok() const { return error.isEmpty(); }
};
// Fills TStateChk (`stateChk`, opened when closed) with the transactions;
// more than kBailoutRows of them: kBailoutOnCopy and an empty table.
DrillDownOutcome FillDrillDown(data::TDM& dm, engine::TTblTable& stateChk, const DrillDownRequest& request);

}  // namespace lark::reports
