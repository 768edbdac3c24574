/*
 * Keeps the cost code table's per-year totals and offers helpers around that table. MoveTotals
 * finds a code's row for the financial year of a date and adds an amount to both its year-actual
 * field and that month's field; the add, subtract and posting entry points all go through it.
 * Other helpers build the two key fields, open the table filtered to one year, test whether the
 * year's transactions, foreign transactions or live instructions name a code, and refill a cache
 * table from the cost code table.
 */
#include "ledger/src/costcodes/cost_code_totals.h"

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/field_values.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::ledger {
namespace {

using namespace lark::data::fields;

using data::TableHandle;
using engine::TTblTable;

void MoveTotals(data::TDM& dm, const QString& costCode, Money amount, TDateTime date, const char* operation) {
  const QString fy = FinYearOf(dm, date);
  // The month field is named by numtosmonth of the date's month.
  const std::string monthField = QStringToWin1252(numtosmonth(DecodeDate(date).month));
  TableHandle t(dm, data::costcode::kObject);
  t->Open();
  t->First();
  const std::string keys = std::string(data::costcode::kName) + ";" + data::costcode::kFinYear;
  // Locates the name and the year together, in any letter case.
  if (!t->Locate(keys, {QStringToWin1252(costCode), QStringToWin1252(fy)}, engine::loCaseInsensitive)) {
    // Shows, for example, "CCUtil-CostCodeAdd: CostCode not found: Food" and changes nothing.
    ErrorBox(QString("CCUtil-%1: CostCode not found: %2").arg(operation, costCode));
    return;
  }
  engine::TTblField& actual = t->FieldByName(data::costcode::kYearActual);
  engine::TTblField& month = t->FieldByName(monthField);
  // Both old values are read before Edit; the amount is added to each, so a negative amount lowers
  // both.
  const Money oldActual = actual.AsMoney(), oldMonth = month.AsMoney();
  t->Edit();
  actual.SetAsMoney(oldActual + amount);
  month.SetAsMoney(oldMonth + amount);
  t->Post();
}

bool AnyRow(data::TDM& dm, const char* object, const std::string& filter) {
  TableHandle t(dm, object);
  t->SetIndexName("");
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->Open();
  return !t->IsEmpty();
}

}  // namespace

QString DefaultCostCode(data::TDM& dm) {
  const QString cc = settingsDB::GetText(dm, "defaultcc");
  // An empty setting falls back to no cost code.
  return cc.isEmpty() ? QString(kNoCostCode) : cc;
}

void CostCodeAdd(data::TDM& dm, const QString& costCode, Money amount, TDateTime date) {
  MoveTotals(dm, costCode, amount, date, "CostCodeAdd");
}

void CostCodeSubtract(data::TDM& dm, const QString& costCode, Money amount, TDateTime date) {
  // Negates the amount and shares MoveTotals with CostCodeAdd.
  MoveTotals(dm, costCode, -amount, date, "CostCodeSubtract");
}

void MoveCostCodeTotals(data::TDM& dm, const QString& costCode, Money amount, TDateTime date, bool moneyIn) {
  // Postings without a cost code touch no totals.
  if (costCode == kNoCostCode) return;
  // Money in subtracts and money out adds, so 20.00 in lowers both the year-actual and the month
  // field by 20.00.
  if (moneyIn) CostCodeSubtract(dm, costCode, amount, date);
  else CostCodeAdd(dm, costCode, amount, date);
}

QString FullCostCodeOf(const QString& group, const QString& name) { return group + "-" + name; }
QString FinYearCCOf(const QString& finYear, const QString& name) { return finYear + "-" + name; }

// Only sets the fields; the caller must already have called Edit and must Post afterwards.
void SetCostCodeKeys(TTblTable& costCodes, const QString& name, const QString& group, const QString& finYear) {
  costCodes.FieldByName(data::costcode::kFullCostCode).SetAsString(QStringToWin1252(FullCostCodeOf(group, name)));
  costCodes.FieldByName(data::costcode::kFinYearCC).SetAsString(QStringToWin1252(FinYearCCOf(finYear, name)));
}

bool OpenCostCodeYear(TTblTable& costCodes, const QString& finYear, const QString& name) {
  // Closed first so that the new filter is in place when the table is reopened.
  costCodes.Close();
  costCodes.SetFilter(engine::FilterEquals(data::costcode::kFinYear, QStringToWin1252(finYear)));
  costCodes.SetFiltered(true);
  costCodes.Open();
  costCodes.First();
  return costCodes.Locate(data::costcode::kName, QStringToWin1252(name), engine::loCaseInsensitive);
}

bool CostCodeExistsInYear(data::TDM& dm, const QString& costCode, const QString& finYear) {
  TableHandle t(dm, data::costcode::kObject);
  return OpenCostCodeYear(*t, finYear, costCode);
}

bool CostCodeInUse(data::TDM& dm, const QString& costCode, const QString& finYear, CostCodeUse& use) {
  use = {};
  const std::string dates = FinYearDateFilter(dm, finYear);
  // The leading " AND " joins this clause onto the date filter; every filter below ends with it.
  const std::string code = " AND " + engine::FilterEquals(data::transact::kCostCode, QStringToWin1252(costCode));
  use.transaction = AnyRow(dm, data::transact::kObject, dates + code);
  use.foreign = AnyRow(dm, "TForTransact", dates + code);
  // Instructions count only while EXPIRED is "N" within the year's dates.
  const std::string live = dates + " AND EXPIRED = " + engine::FilterQuote("N") + code;
  use.autoCredit = AnyRow(dm, "TAutoCred", live);
  use.autoDebit = AnyRow(dm, "TAutoDebt", live);
  return use.Any();
}

void RebuildCostCodeCache(data::TDM& dm, data::Tdc& dc) {
  TableHandle from(dm, data::costcode::kObject);
  from->SetIndexName("");
  TTblTable& to = dc.Table("TCacheCostCodes");
  // The cache is left open or closed as it was found.
  const bool wasOpen = to.Active();
  if (!wasOpen) to.Open();
  to.First();
  while (!to.Eof()) to.Delete();
  from->Open();
  for (from->First(); !from->Eof(); from->Next()) {
    const std::string name = from->FieldByName(data::costcode::kName).AsString();
    const std::string fy = from->FieldByName(data::costcode::kFinYear).AsString();
    to.Append();
    to.FieldByName("CostCode").SetAsString(name);
    to.FieldByName("FinYear").SetAsString(fy);
    // Here FinYearCC joins the year and the name without the "-" that FinYearCCOf uses.
    to.FieldByName("FinYearCC").SetAsString(fy + name);
    to.Post();
  }
  if (!wasOpen) to.Close();
}

}  // namespace lark::ledger
