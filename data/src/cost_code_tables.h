// Typed access to the cost code tables of "CostCodes.sdb": a cost code's row
// for one financial year in TCostCode3 (data-module object TCostCode) with its
// year total, the twelve month totals and the targets, and the financial
// years of TFinYear. Every call opens its own handle and closes it again.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/src/money.h"
#include "data/src/data_module.h"
#include "engine/tbl.h"

namespace lark::data {

// Table objects and field names of TCostCode3 and TFinYear.
namespace costcode {
inline constexpr char kObject[] = "TCostCode";
inline constexpr char kName[] = "Name";
inline constexpr char kFinYear[] = "FinYear";
inline constexpr char kYearTarget[] = "YearTarget";
inline constexpr char kYearActual[] = "YearActual";
inline constexpr char kSystem[] = "System";
inline constexpr char kMonthly[] = "Monthly";
inline constexpr char kGroup[] = "CostCodeGroup";
inline constexpr char kFullCostCode[] = "FullCostCode";
inline constexpr char kFinYearCC[] = "FinYearCC";
inline constexpr char kMonthYTD[] = "MonthYTD";
// The month fields in calendar order, also the short month names.
inline constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace costcode

namespace finyear {
inline constexpr char kObject[] = "TFinYear";
inline constexpr char kFinYear[] = "FinYear";
}  // namespace finyear

// One TCostCode3 row: a cost code in one financial year.
struct CostCodeYear {
  QString name;
  QString finYear;
  Money yearTarget;
  Money yearActual;
  bool system = false;
  Money monthly;
  std::array<Money, 12> months{};  // January .. December
  QString group;
  QString fullCostCode;  // group + "-" + name
  QString finYearCC;     // financial year + "-" + name
  Money monthYTD;
};

// The current row of an open TCostCode3 handle.
CostCodeYear ReadCostCodeYear(engine::TTblTable& t);
// Every field of the current row, which is in edit or insert state.
void WriteCostCodeYear(engine::TTblTable& t, const CostCodeYear& row);

void AppendCostCodeYear(TDM& dm, const CostCodeYear& row);
// The rows of one financial year, or of all years for an empty label, in
// name order.
std::vector<CostCodeYear> CostCodeYears(TDM& dm, const QString& finYear = {});
// The row of the cost code (name without regard to case) in that year.
std::optional<CostCodeYear> FindCostCodeYear(TDM& dm, const QString& name, const QString& finYear);

// Financial-year labels of TFinYear, smallest first.
std::vector<QString> FinYearRows(TDM& dm);
// Appends the label unless it is there already; true when it was added.
bool AddFinYearRow(TDM& dm, const QString& label);

}  // namespace lark::data
