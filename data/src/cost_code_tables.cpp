/*
 * Reads and writes CostCodeYear records in the cost code table and keeps TFinYear's list of year
 * labels. ReadCostCodeYear and WriteCostCodeYear map every field of the current row, and the
 * table-level calls wrap them in a TableHandle. Year filters and locates convert their labels to
 * Windows-1252 before searching.
 */
#include "data/src/cost_code_tables.h"
#include "data/src/field_values.h"

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using namespace lark::data::fields;

using engine::TTblTable;

// Stores the QString as Windows-1252 text.
void SetText(TTblTable& t, const char* field, const QString& v) {
  t.FieldByName(field).SetAsString(QStringToWin1252(v));
}

}  // namespace

CostCodeYear ReadCostCodeYear(TTblTable& t) {
  using namespace costcode;
  CostCodeYear r;
  r.name = Text(t, kName);
  r.finYear = Text(t, kFinYear);
  r.yearTarget = t.FieldByName(kYearTarget).AsMoney();
  r.yearActual = t.FieldByName(kYearActual).AsMoney();
  r.system = t.FieldByName(kSystem).AsBoolean();
  r.monthly = t.FieldByName(kMonthly).AsMoney();
  // Index i runs 0 to 11 over kMonths, so months[0] is Jan and months[11] is Dec.
  for (size_t i = 0; i < kMonths.size(); ++i) r.months[i] = t.FieldByName(kMonths[i]).AsMoney();
  r.group = Text(t, kGroup);
  r.fullCostCode = Text(t, kFullCostCode);
  r.finYearCC = Text(t, kFinYearCC);
  r.monthYTD = t.FieldByName(kMonthYTD).AsMoney();
  return r;
}

// Neither Edit nor Post is called here; the caller must put the row in edit or insert state first
// and post it afterwards.
void WriteCostCodeYear(TTblTable& t, const CostCodeYear& r) {
  using namespace costcode;
  SetText(t, kName, r.name);
  SetText(t, kFinYear, r.finYear);
  t.FieldByName(kYearTarget).SetAsMoney(r.yearTarget);
  t.FieldByName(kYearActual).SetAsMoney(r.yearActual);
  t.FieldByName(kSystem).SetAsBoolean(r.system);
  t.FieldByName(kMonthly).SetAsMoney(r.monthly);
  for (size_t i = 0; i < kMonths.size(); ++i) t.FieldByName(kMonths[i]).SetAsMoney(r.months[i]);
  SetText(t, kGroup, r.group);
  SetText(t, kFullCostCode, r.fullCostCode);
  SetText(t, kFinYearCC, r.finYearCC);
  t.FieldByName(kMonthYTD).SetAsMoney(r.monthYTD);
}

void AppendCostCodeYear(TDM& dm, const CostCodeYear& row) {
  TableHandle t(dm, costcode::kObject);
  t->Open();
  t->Append();
  WriteCostCodeYear(*t, row);
  t->Post();
}

std::vector<CostCodeYear> CostCodeYears(TDM& dm, const QString& finYear) {
  TableHandle t(dm, costcode::kObject);
  // An empty label skips the filter and returns the rows of every year.
  if (!finYear.isEmpty()) {
    t->SetFilter(engine::FilterEquals(costcode::kFinYear, QStringToWin1252(finYear)));
    t->SetFiltered(true);
  }
  t->Open();
  std::vector<CostCodeYear> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back(ReadCostCodeYear(*t));
  return rows;
}

std::optional<CostCodeYear> FindCostCodeYear(TDM& dm, const QString& name, const QString& finYear) {
  TableHandle t(dm, costcode::kObject);
  t->Open();
  t->First();
  const std::string fields = std::string(costcode::kName) + ";" + costcode::kFinYear;
  // Locate matches Name and FinYear together, both without regard to case, starting from the first
  // row; when nothing matches the result is nullopt.
  if (!t->Locate(fields, {QStringToWin1252(name), QStringToWin1252(finYear)}, engine::loCaseInsensitive))
    return std::nullopt;
  return ReadCostCodeYear(*t);
}

std::vector<QString> FinYearRows(TDM& dm) {
  TableHandle t(dm, finyear::kObject);
  t->Open();
  std::vector<QString> labels;
  for (t->First(); !t->Eof(); t->Next()) labels.push_back(Text(*t, finyear::kFinYear));
  return labels;
}

bool AddFinYearRow(TDM& dm, const QString& label) {
  TableHandle t(dm, finyear::kObject);
  t->Open();
  t->First();
  // When the label is found nothing is appended and the call returns false, so labels are never
  // duplicated.
  if (t->Locate(finyear::kFinYear, QStringToWin1252(label))) return false;
  t->Append();
  SetText(*t, finyear::kFinYear, label);
  t->Post();
  return true;
}

}  // namespace lark::data
