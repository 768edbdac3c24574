/*
 * Renames or merges a cost code row within a financial year, then rewrites the CostCode field of
 * the rows elsewhere that name the old code. RepointRows is the shared walker: it opens one table,
 * filtered when a filter is given, and edits each row whose CostCode equals the old name and
 * passes a predicate. CostCodeRename and CostCodeMerge both expect the cost code table on the old
 * row, and both finish with CostCodeRepoint. A mismatch that stops a merge shows an error box and
 * then calls Abort.
 */
#include "ledger/src/costcodes/cost_code_renaming.h"

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/field_values.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::ledger {
namespace {

using namespace lark::data::fields;

using data::TableHandle;
using engine::TTblTable;

// Fields of the instruction and foreign-transaction tables that re-pointing
// reads and changes.
constexpr char kCostCodeField[] = "CostCode";
constexpr char kTranDateField[] = "TranDate";
constexpr char kExpiredField[] = "Expired";

// Sets CostCode to newName in every row of `table` that `matches`.
template <class Pred>
void RepointRows(data::TDM& dm, const char* object, const std::string& filter, const QString& oldName,
                 const QString& newName, Pred matches) {
  TableHandle t(dm, object);
  t->SetIndexName("");
  if (!filter.empty()) {
    t->SetFilter(filter);
    t->SetFiltered(true);
  }
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    // The comparison with oldName is exact and comes first, so the predicate reads fields only on
    // matching rows.
    if (Text(*t, kCostCodeField) != oldName || !matches(*t)) continue;
    t->Edit();
    t->FieldByName(kCostCodeField).SetAsString(QStringToWin1252(newName));
    t->Post();
  }
}

}  // namespace

void CostCodeRename(data::TDM& dm, TTblTable& costCodes, const QString& finYear, const QString& oldName,
                    const QString& newName) {
  // The group is read before Edit, so the keys rebuilt below keep the row's current group.
  const QString group = Text(costCodes, data::costcode::kGroup);
  costCodes.Edit();
  costCodes.FieldByName(data::costcode::kName).SetAsString(QStringToWin1252(newName));
  // Both key fields contain the name, so they are rewritten with it.
  SetCostCodeKeys(costCodes, newName, group, finYear);
  costCodes.Post();
  // Re-pointing runs after Post and still uses the old name.
  CostCodeRepoint(dm, finYear, oldName, newName);
}

void CostCodeMerge(data::TDM& dm, TTblTable& costCodes, const QString& finYear, const QString& oldName,
                   const QString& targetName) {
  const data::CostCodeYear from = data::ReadCostCodeYear(costCodes);
  // Checks that the cursor is on oldName before anything changes; Abort throws, so nothing below
  // runs.
  if (from.name != oldName) {
    ErrorBox("CostCode Record Pointer Error - Merge Aborted");
    Abort();
  }
  // The target is found before the old row goes, so that a missing target
  // loses nothing: the old row keeps its totals and its references.
  const engine::TBookmark source = costCodes.GetBookmark();
  costCodes.First();
  // Locates in any letter case, from the first row of the filtered year.
  const bool found = costCodes.Locate(data::costcode::kName, QStringToWin1252(targetName), engine::loCaseInsensitive);
  // Landing on the source row itself, as happens when only the letter case differs, counts as not
  // found.
  if (!found || costCodes.GetBookmark() == source) {
    costCodes.GotoBookmark(source);
    ErrorBox("CostCodeMerge cannot find record to merge with aborting");
    Abort();
  }
  data::CostCodeYear to = data::ReadCostCodeYear(costCodes);
  to.yearActual += from.yearActual;
  to.monthly += from.monthly;
  // The yearly target is recomputed from the summed monthly target, not summed: monthly targets of
  // 100 and 50 give 150 monthly and 1800 yearly, whatever the two yearly targets were.
  to.yearTarget = Money::FromRaw(to.monthly.raw() * 12);
  to.monthYTD += from.monthYTD;
  for (size_t i = 0; i < to.months.size(); ++i) to.months[i] += from.months[i];
  costCodes.Edit();
  data::WriteCostCodeYear(costCodes, to);
  costCodes.Post();
  // Goes back to the source row because Delete removes the current row.
  costCodes.GotoBookmark(source);
  costCodes.Delete();
  CostCodeRepoint(dm, finYear, oldName, targetName);
}

void CostCodeRepoint(data::TDM& dm, const QString& finYear, const QString& oldName, const QString& newName) {
  const std::string dates = FinYearDateFilter(dm, finYear);
  auto always = [](TTblTable&) { return true; };
  // Only transactions are narrowed by the year's date filter when opened; the other tables are
  // read whole and judged row by row from TranDate.
  RepointRows(dm, data::transact::kObject, dates, oldName, newName, always);
  auto liveInYear = [&](TTblTable& t) {
    // Instructions with Expired "Y" keep the old name.
    return Text(t, kExpiredField) != "Y" && FinYearOf(dm, t.FieldByName(kTranDateField).AsDateTime()) == finYear;
  };
  RepointRows(dm, "TAutoDebt", {}, oldName, newName, liveInYear);
  RepointRows(dm, "TAutoCred", {}, oldName, newName, liveInYear);
  auto inYear = [&](TTblTable& t) { return FinYearOf(dm, t.FieldByName(kTranDateField).AsDateTime()) == finYear; };
  RepointRows(dm, "TForTransact", {}, oldName, newName, inYear);
}

}  // namespace lark::ledger
