/*
 * Builds the cost code status grid for one financial year: the years on offer, the order of its
 * month columns, the rows with their over-target flags, a tab-separated copy, and the drill-down
 * into one cost code's transactions. StatusRows and StatusClipboardText index a row's months by
 * calendar month; only the column order varies with the year's start. FillDrillDown empties and
 * refills the TStateChk table it is given.
 */
#include "reports/src/analysis/cost_code_status.h"

#include <set>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/transaction_table.h"
#include "engine/tbl.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/reconcile/state_chk_rows.h"

namespace lark::reports {

std::vector<QString> StatusYears(data::TDM& dm) {
  std::set<QString> years;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm)) years.insert(c.finYear);
  return {years.begin(), years.end()};
}

// Rotates the calendar from the start month: with 4, the columns run 4 to 12 and then 1 to 3,
// since (3 + 9) % 12 + 1 = 1 at k = 9.
std::array<int, 12> StatusMonthColumns(int startMonth) {
  std::array<int, 12> months{};
  for (int k = 0; k < 12; ++k) months[k] = (startMonth - 1 + k) % 12 + 1;
  return months;
}

std::vector<StatusRow> StatusRows(data::TDM& dm, const QString& finYear) {
  std::vector<StatusRow> rows;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, finYear)) {
    StatusRow r;
    r.code = c;
    r.yearActualRed = c.yearActual > c.yearTarget;
    // Strictly greater, so a month spent exactly at its target is not flagged; index m holds
    // calendar month m + 1.
    for (int m = 0; m < 12; ++m) r.monthRed[m] = c.months[m] > c.monthly;
    rows.push_back(r);
  }
  return rows;
}

QString StatusClipboardText(const std::vector<StatusRow>& rows) {
  // A fixed April-first order, whatever the year's start month, used as calendar-month indexes.
  const int aprilFirst[12] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};
  QStringList header = {"Name", "Target", "Actual Spend", "Monthly Target"};
  for (int m : aprilFirst) header << data::costcode::kMonths[m - 1];
  QString text = header.join('\t') + "\n";
  for (const StatusRow& r : rows) {
    const data::CostCodeYear& c = r.code;
    text += c.name + '\t' + MoneyToLocaleText(c.yearTarget) + '\t' + MoneyToLocaleText(c.yearActual) + '\t' +
            MoneyToLocaleText(c.monthly) + '\t';
    for (int m : aprilFirst) text += MoneyToLocaleText(c.months[m - 1]) + '\t';
    text += "\n";
  }
  return text;
}

DrillDownOutcome FillDrillDown(data::TDM& dm, engine::TTblTable& stateChk, const DrillDownRequest& request) {
  DrillDownOutcome out;
  const ledger::FinYearSpan span = ledger::FinYearDates(dm, request.finYear);
  out.from = span.start;
  out.to = span.end;
  // A month outside 1..12 keeps the whole year. Otherwise the year comes from the first four
  // characters of finYear: months at or after the start month fall in that year, earlier ones in
  // the next, so start 4 and month 2 of 2024 give February 2025. The span ends on that month's
  // last day.
  if (request.month >= 1 && request.month <= 12) {
    const int y1 = request.finYear.left(4).toInt();
    const int year = request.month >= ledger::FinStartMonth(dm) ? y1 : y1 + 1;
    out.from = *EncodeDate(year, request.month, 1);
    out.to = MonthsOn(out.from, 1) - 1;
  }
  // The cost code and date conditions let the engine bisect its indexes.
  using namespace data::transact;
  // Strict bounds set one day outside from and to, so both end days are included.
  const std::string filter = engine::FilterEquals(kCostCode, QStringToWin1252(request.costCode)) + " AND " +
                             kTranDate + " > " + engine::FilterDate(out.from - 1) + " AND " + kTranDate + " < " +
                             engine::FilterDate(out.to + 1);
  const std::vector<data::TransactionRow> rows = data::Transactions(dm, filter);
  // Emptied before the size check, so a bailout leaves the table empty and out.rows at zero.
  EmptyStateChk(stateChk);
  if (static_cast<int>(rows.size()) > kBailoutRows) {
    out.error = kBailoutOnCopy;
    return out;
  }
  for (const data::TransactionRow& r : rows) AppendStateChk(stateChk, r);
  out.rows = static_cast<int>(rows.size());
  out.title = "Drill down for Costcode = " + request.costCode;
  return out;
}

}  // namespace lark::reports
