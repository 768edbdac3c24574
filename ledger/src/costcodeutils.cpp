/*
 * Keeps the cost code ledger in TCostCode3. MoveTotals finds a cost code's row for the date's
 * financial year and adds an amount to its year and month fields; CostCodeAdd, CostCodeSubtract
 * and MoveCostCodeTotals only choose the sign. Rename and merge edit the row that OpenCostCodeYear
 * leaves current, then call CostCodeRepoint, which rewrites the CostCode field of the year's
 * transactions, automatic credits and debits and foreign transactions through RepointRows. The
 * financial-year and month-name functions here read the "finmonth" setting without a data module,
 * and every date-to-year step goes through FinYearOf and FinYearDates.
 */
#include "ledger/src/costcodeutils.h"
#include "data/src/field_values.h"

#include <array>

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"

namespace lark::ledger {
namespace {

using namespace lark::data::fields;

using data::TableHandle;
using engine::TTblTable;

constexpr std::array<const char*, 12> kLongMonths = {"January", "Febuary", "March",     "April",   "May",      "June",
                                                     "July",    "August",  "September", "October", "November", "December"};

// Fields of the instruction and foreign-transaction tables that re-pointing
// reads and changes.
constexpr char kCostCodeField[] = "CostCode";
constexpr char kTranDateField[] = "TranDate";
constexpr char kExpiredField[] = "Expired";

std::string Win(const QString& s) { return QStringToWin1252(s); }

// Rows dated from the first to the last day of the year, both included.
std::string YearDateFilter(const QString& finYear) {
  // For "2008/2009" with an April start this gives Trandate after 31 Mar 2008 and before 1 Apr
  // 2009.
  const FinYearSpan span = FinYearDates(finYear);
  return "Trandate > " + engine::FilterDate(span.start - 1) + " AND Trandate <" + engine::FilterDate(span.end + 1);
}

void MoveTotals(data::TDM& dm, const QString& costCode, Money amount, TDateTime date, const char* operation) {
  // The year comes from the date: with an April start, a posting dated 15 Mar 2009 touches the
  // "2008/2009" row and its "Mar" field.
  const QString fy = FinYearOf(date);
  const std::string monthField = Win(numtosmonth(DecodeDate(date).month));
  TableHandle t(dm, data::costcode::kObject);
  t->Open();
  t->First();
  const std::string keys = std::string(data::costcode::kName) + ";" + data::costcode::kFinYear;
  // Name and financial year are matched together, ignoring case, searching from the first row.
  if (!t->Locate(keys, {Win(costCode), Win(fy)}, engine::loCaseInsensitive)) {
    ErrorBox(QString("CCUtil-%1: CostCode not found: %2").arg(operation, costCode));
    // Returning rather than aborting leaves the caller's posting in place with the totals
    // unchanged.
    return;
  }
  engine::TTblField& actual = t->FieldByName(data::costcode::kYearActual);
  engine::TTblField& month = t->FieldByName(monthField);
  // Both old values are read before Edit, and the same amount is added to each.
  const Money oldActual = actual.AsMoney(), oldMonth = month.AsMoney();
  t->Edit();
  actual.SetAsMoney(oldActual + amount);
  month.SetAsMoney(oldMonth + amount);
  t->Post();
}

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
    // The name test is an exact, case-sensitive comparison, unlike the Locate used for cost code
    // rows; the predicate runs only on rows whose name matches.
    if (Text(*t, kCostCodeField) != oldName || !matches(*t)) continue;
    t->Edit();
    t->FieldByName(kCostCodeField).SetAsString(Win(newName));
    t->Post();
  }
}

bool AnyRow(data::TDM& dm, const char* object, const std::string& filter) {
  TableHandle t(dm, object);
  t->SetIndexName("");
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->Open();
  // Opening with the filter applied and asking only IsEmpty answers without walking the rows.
  return !t->IsEmpty();
}

}  // namespace

QString numtosmonth(int month) {
  if (month < 1 || month > 12) {
    ErrorBox("Error in CCUtils.numtosmonth - Month not found");
    Abort();
  }
  return data::costcode::kMonths[month - 1];
}

int SmonthtoNum(const QString& shortName) {
  for (int i = 0; i < 12; ++i)
    if (shortName == data::costcode::kMonths[i]) return i + 1;
  ErrorBox("Error in CCUtils.SmonthtoNum - Month not found");
  Abort();
}

QString numtolmonth(int month) {
  if (month < 1 || month > 12) {
    ErrorBox("Error in CCUtils.numtosmonth - Month not found using April");
    Abort();
  }
  return kLongMonths[month - 1];
}

int FinStartMonth() {
  const QString name = settingsDB::GetText("finmonth");
  if (name.isEmpty()) {
    WarningBox("No financial year start month set so using April");
    return 4;
  }
  const int month = data::MonthNumber(Win(name));
  if (month == 0) {
    ErrorBox("Data Error getting start month so using April");
    return 4;
  }
  return month;
}

QString FinStartMonthName() {
  const QString name = settingsDB::GetText("finmonth");
  return name.isEmpty() ? QString("Not Set") : name;
}

void SetFinStartMonth(const QString& monthName) { settingsDB::SetText("finmonth", monthName); }

QString DefaultCostCode() {
  const QString cc = settingsDB::GetText("defaultcc");
  // An empty "defaultcc" falls back to kNoCostCode, for which MoveCostCodeTotals keeps no totals.
  return cc.isEmpty() ? QString(kNoCostCode) : cc;
}

QString FinYearOf(TDateTime date) {
  const CivilDate d = DecodeDate(date);
  const int start = FinStartMonth();
  QString label = d.month < start ? QString("%1/%2").arg(d.year - 1).arg(d.year)
                                  : QString("%1/%2").arg(d.year).arg(d.year + 1);
  // The start month is read a second time here, as the rule for January has
  // always been its own test.
  if (FinStartMonth() == 1) label = QString("%1/%1").arg(d.year);
  return label;
}

FinYearSpan FinYearDates(const QString& finYear) {
  const int month = data::MonthNumber(Win(settingsDB::GetText("finmonth")));
  if (month == 0) {
    ErrorBox("FinYearDates: Cannot find year start");
    Abort();
  }
  bool ok = false;
  const int year = finYear.left(4).toInt(&ok);
  const auto start = ok && finYear.size() >= 4 ? EncodeDate(year, month, 1) : std::nullopt;
  const auto next = ok ? EncodeDate(year + 1, month, 1) : std::nullopt;
  if (!start || !next) {
    ErrorBox("FinYearDates: Not a financial year: " + finYear);
    Abort();
  }
  return {*start, *next - 1};
}

QString LatestFinYear(data::TDM& dm) {
  const std::vector<QString> years = data::FinYearRows(dm);
  return years.empty() ? QString() : years.back();
}

// With no financial years LatestFinYear is empty and FinYearDates aborts on it.
QString NextFinYear(data::TDM& dm) { return FinYearOf(FinYearDates(LatestFinYear(dm)).end + 7); }

void CostCodeAdd(data::TDM& dm, const QString& costCode, Money amount, TDateTime date) {
  MoveTotals(dm, costCode, amount, date, "CostCodeAdd");
}

void CostCodeSubtract(data::TDM& dm, const QString& costCode, Money amount, TDateTime date) {
  // Subtracting adds the negated amount, so both paths share the lookup and the error box, whose
  // text names the operation.
  MoveTotals(dm, costCode, -amount, date, "CostCodeSubtract");
}

void MoveCostCodeTotals(data::TDM& dm, const QString& costCode, Money amount, TDateTime date, bool moneyIn) {
  // Money in lowers a cost code's totals and money out raises them; "[none]" returns before any
  // lookup, so it never shows the not-found box.
  if (costCode == kNoCostCode) return;
  if (moneyIn) CostCodeSubtract(dm, costCode, amount, date);
  else CostCodeAdd(dm, costCode, amount, date);
}

// Both keys join with "-": group "Home" and name "Rent" give "Home-Rent", year "2008/2009" and
// "Rent" give "2008/2009-Rent".
QString FullCostCodeOf(const QString& group, const QString& name) { return group + "-" + name; }
QString FinYearCCOf(const QString& finYear, const QString& name) { return finYear + "-" + name; }

void SetCostCodeKeys(TTblTable& costCodes, const QString& name, const QString& group, const QString& finYear) {
  costCodes.FieldByName(data::costcode::kFullCostCode).SetAsString(Win(FullCostCodeOf(group, name)));
  costCodes.FieldByName(data::costcode::kFinYearCC).SetAsString(Win(FinYearCCOf(finYear, name)));
}

bool OpenCostCodeYear(TTblTable& costCodes, const QString& finYear, const QString& name) {
  // Closing first lets the new filter apply to a handle that may be open; with only the year's
  // rows left, a Locate by name alone finds the one row.
  costCodes.Close();
  costCodes.SetFilter(engine::FilterEquals(data::costcode::kFinYear, Win(finYear)));
  costCodes.SetFiltered(true);
  costCodes.Open();
  costCodes.First();
  return costCodes.Locate(data::costcode::kName, Win(name), engine::loCaseInsensitive);
}

void CostCodeRename(data::TDM& dm, TTblTable& costCodes, const QString& finYear, const QString& oldName,
                    const QString& newName) {
  // The group is read from the current row before Edit, so the new FullCostCode keeps the old
  // group with the new name.
  const QString group = Text(costCodes, data::costcode::kGroup);
  costCodes.Edit();
  costCodes.FieldByName(data::costcode::kName).SetAsString(Win(newName));
  SetCostCodeKeys(costCodes, newName, group, finYear);
  costCodes.Post();
  // References move only after the renamed row is posted.
  CostCodeRepoint(dm, finYear, oldName, newName);
}

void CostCodeMerge(data::TDM& dm, TTblTable& costCodes, const QString& finYear, const QString& oldName,
                   const QString& targetName) {
  // The current row must be the one for oldName; otherwise nothing is changed.
  const data::CostCodeYear from = data::ReadCostCodeYear(costCodes);
  if (from.name != oldName) {
    ErrorBox("CostCode Record Pointer Error - Merge Aborted");
    Abort();
  }
  // The target is found before the old row goes, so that a missing target
  // loses nothing: the old row keeps its totals and its references.
  const engine::TBookmark source = costCodes.GetBookmark();
  costCodes.First();
  const bool found = costCodes.Locate(data::costcode::kName, Win(targetName), engine::loCaseInsensitive);
  // A target that turns out to be the source row itself, such as the same name in other case, is
  // refused like a missing one, and the cursor goes back to the source.
  if (!found || costCodes.GetBookmark() == source) {
    costCodes.GotoBookmark(source);
    ErrorBox("CostCodeMerge cannot find record to merge with aborting");
    Abort();
  }
  data::CostCodeYear to = data::ReadCostCodeYear(costCodes);
  to.yearActual += from.yearActual;
  to.monthly += from.monthly;
  // The yearly target is recomputed, not summed: monthly targets of 100 and 50 give 150 a month
  // and a yearly target of 1800.
  to.yearTarget = Money::FromRaw(to.monthly.raw() * 12);
  to.monthYTD += from.monthYTD;
  for (size_t i = 0; i < to.months.size(); ++i) to.months[i] += from.months[i];
  costCodes.Edit();
  data::WriteCostCodeYear(costCodes, to);
  costCodes.Post();
  // The target is posted before the cursor returns to the source bookmark and deletes that row.
  costCodes.GotoBookmark(source);
  costCodes.Delete();
  CostCodeRepoint(dm, finYear, oldName, targetName);
}

void CostCodeRepoint(data::TDM& dm, const QString& finYear, const QString& oldName, const QString& newName) {
  const std::string dates = YearDateFilter(finYear);
  // Transactions are already limited to the year by the date filter, so their predicate accepts
  // every row with the old name.
  auto always = [](TTblTable&) { return true; };
  RepointRows(dm, data::transact::kObject, dates, oldName, newName, always);
  auto liveInYear = [&](TTblTable& t) {
    // Automatic credits and debits are tested row by row: Expired must not be "Y" and FinYearOf of
    // TranDate must equal finYear; foreign transactions need only the year test.
    return Text(t, kExpiredField) != "Y" && FinYearOf(t.FieldByName(kTranDateField).AsDateTime()) == finYear;
  };
  RepointRows(dm, "TAutoDebt", {}, oldName, newName, liveInYear);
  RepointRows(dm, "TAutoCred", {}, oldName, newName, liveInYear);
  auto inYear = [&](TTblTable& t) { return FinYearOf(t.FieldByName(kTranDateField).AsDateTime()) == finYear; };
  RepointRows(dm, "TForTransact", {}, oldName, newName, inYear);
}

bool CostCodeExistsInYear(data::TDM& dm, const QString& costCode, const QString& finYear) {
  TableHandle t(dm, data::costcode::kObject);
  return OpenCostCodeYear(*t, finYear, costCode);
}

bool CostCodeInUse(data::TDM& dm, const QString& costCode, const QString& finYear, CostCodeUse& use) {
  // Resetting `use` first leaves no flag from an earlier call.
  use = {};
  const std::string dates = YearDateFilter(finYear);
  const std::string code = " AND " + engine::FilterEquals(kCostCodeField, Win(costCode));
  use.transaction = AnyRow(dm, data::transact::kObject, dates + code);
  use.foreign = AnyRow(dm, "TForTransact", dates + code);
  // Automatic instructions count only with Expired "N" and a TranDate within the year; all four
  // tables are always asked, one query each.
  const std::string live = dates + " AND EXPIRED = " + engine::FilterQuote("N") + code;
  use.autoCredit = AnyRow(dm, "TAutoCred", live);
  use.autoDebit = AnyRow(dm, "TAutoDebt", live);
  return use.Any();
}

void RebuildCostCodeCache(data::TDM& dm, data::Tdc& dc) {
  TableHandle from(dm, data::costcode::kObject);
  from->SetIndexName("");
  TTblTable& to = dc.Table("TCacheCostCodes");
  // A cache table that was closed is opened only for the rebuild and closed again; one already
  // open stays open.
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
    // Here year and name are joined directly: "2008/2009" and "Rent" give "2008/2009Rent".
    to.FieldByName("FinYearCC").SetAsString(fy + name);
    to.Post();
  }
  if (!wasOpen) to.Close();
}

FinYearCheck CheckFinYear(data::TDM& dm, const std::function<void()>& askStartMonth) {
  if (FinStartMonthName() != "Not Set") return FinYearCheck::AlreadySet;
  // More than four transactions mark an existing data set, which is given April without asking.
  if (data::TransactionCount(dm) > 4) {
    SetFinStartMonth("April");
    return FinYearCheck::SetToApril;
  }
  if (askStartMonth) askStartMonth();
  return FinYearCheck::Asked;
}

}  // namespace lark::ledger
