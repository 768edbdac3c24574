/*
 * Holds the per-kind texts and table objects, moves instruction rows between tables and
 * AutoInstruction, and computes due dates. Each table operation opens its own TableHandle on the
 * kind's object; update and delete find their row by locating the exact PostStamp. NextDueDate,
 * FirstDueDate and MonthlyDueFrom work in whole days. LastPostedDate scans the transaction table
 * for rows whose AutoTranID carries an instruction's stamp.
 */
#include "ledger/src/automatic/auto_instructions.h"
#include "data/src/field_values.h"

#include <algorithm>
#include <cmath>

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"

namespace lark::ledger {
namespace {

using namespace lark::data::fields;

using engine::TTblDataset;

// KindInfo indexes this array by the enum's integer value, so the order must follow AutoKind.
const AutoKindInfo kKinds[] = {
    {AutoKind::Credit, "TAutoCred", "Auto Credit", "Credit", "From", "Plese give payer information",
     "Auto Credit Set up successfully", "cred", "There are no Automatic Credits to Display",
     "Create Automatic Credit", "Edit Automatic Credits"},
    {AutoKind::Debit, "TAutoDebt", "Auto Debit", "Debit", "Payee", "Plese give payee information",
     "Auto Debit Set up successfully", "debt", "There are no Automatic Debits to Display", "Create Automatic Debit",
     "Edit Automatic Debits"},
    {AutoKind::Transfer, "TAutoTran", "Auto Transfer", "Transfer", "", "", "Auto Transfer Set up successfully",
     "tran", "There are no Automatic Transfers to Display", "Create Automatic Transfer",
     "Edit Automatic Transfers"},
};


// Clamps the day to the month's length: Clipped(2023, 2, 31) gives 28 February 2023.
TDateTime Clipped(int year, int month, int day) {
  return *EncodeDate(year, month, std::min(day, DaysInMonth(year, month)));
}

TDateTime SameDayNextMonth(int year, int month, int day) {
  // December rolls over to January of the next year.
  if (++month > 12) {
    month = 1;
    ++year;
  }
  return Clipped(year, month, day);
}

}  // namespace

const AutoKindInfo& KindInfo(AutoKind kind) { return kKinds[static_cast<int>(kind)]; }

// Exact, case-sensitive match. On false, `kind` is left unchanged.
bool KindOfFinderMode(const QString& mode, AutoKind& kind) {
  for (const AutoKindInfo& k : kKinds)
    if (mode == k.finderMode) {
      kind = k.kind;
      return true;
    }
  return false;
}

AutoInstruction ReadInstruction(TTblDataset& t, AutoKind kind) {
  using namespace autoinstr;
  AutoInstruction r;
  r.postStamp = t.FieldByName(kPostStamp).AsDateTime();
  r.acCode = t.FieldByName(kAcCode).AsInteger();
  // ToAcCode is read only for transfers; the other kinds keep 0.
  if (kind == AutoKind::Transfer) r.toAcCode = t.FieldByName(kToAcCode).AsInteger();
  r.details = Text(t, kDetails);
  r.amount = t.FieldByName(kAmount).AsMoney();
  r.costCode = Text(t, kCostCode);
  r.tranType = Text(t, kTranType);
  r.expired = Text(t, kExpired);
  r.onStatement = Text(t, kOnStatement);
  r.tranDate = t.FieldByName(kTranDate).AsDateTime();
  r.startDate = t.FieldByName(kStartDate).AsDateTime();
  r.stopDate = t.FieldByName(kStopDate).AsDateTime();
  r.period = Text(t, kPeriod);
  r.dayOfMonth = t.FieldByName(kDayofMonth).AsInteger();
  r.continuous = t.FieldByName(kContinuous).AsBoolean();
  return r;
}

void WriteInstruction(TTblDataset& t, AutoKind kind, const AutoInstruction& r) {
  using namespace autoinstr;
  SetDateTime(t, kPostStamp, r.postStamp);
  t.FieldByName(kAcCode).SetAsInteger(r.acCode);
  if (kind == AutoKind::Transfer) t.FieldByName(kToAcCode).SetAsInteger(r.toAcCode);
  SetText(t, kDetails, r.details);
  t.FieldByName(kAmount).SetAsMoney(r.amount);
  SetText(t, kCostCode, r.costCode);
  SetText(t, kTranType, r.tranType);
  SetText(t, kExpired, r.expired);
  SetText(t, kOnStatement, r.onStatement);
  SetDateTime(t, kTranDate, r.tranDate);
  SetDateTime(t, kStartDate, r.startDate);
  SetDateTime(t, kStopDate, r.stopDate);
  SetText(t, kPeriod, r.period);
  // A day of 0 is written as an empty field, not as 0.
  if (r.dayOfMonth > 0) t.FieldByName(kDayofMonth).SetAsInteger(r.dayOfMonth);
  else t.FieldByName(kDayofMonth).Clear();
  t.FieldByName(kContinuous).SetAsBoolean(r.continuous);
}

void AppendInstruction(data::TDM& dm, AutoKind kind, const AutoInstruction& row) {
  data::TableHandle t(dm, KindInfo(kind).object);
  t->Open();
  t->Append();
  WriteInstruction(*t, kind, row);
  t->Post();
}

std::vector<AutoInstruction> Instructions(data::TDM& dm, AutoKind kind, const std::string& filter) {
  data::TableHandle t(dm, KindInfo(kind).object);
  // An empty filter leaves the table unfiltered.
  if (!filter.empty()) {
    t->SetFilter(filter);
    t->SetFiltered(true);
  }
  t->Open();
  std::vector<AutoInstruction> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back(ReadInstruction(*t, kind));
  return rows;
}

bool UpdateInstruction(data::TDM& dm, AutoKind kind, const AutoInstruction& row) {
  data::TableHandle t(dm, KindInfo(kind).object);
  t->Open();
  t->First();
  // Locate needs an exact match of the stamp value, without the half-second tolerance that
  // GotoStamp allows.
  if (!t->Locate(autoinstr::kPostStamp, engine::TTblValue::OfDateTime(row.postStamp))) return false;
  t->Edit();
  WriteInstruction(*t, kind, row);
  t->Post();
  return true;
}

bool DeleteInstruction(data::TDM& dm, AutoKind kind, TDateTime postStamp) {
  data::TableHandle t(dm, KindInfo(kind).object);
  t->Open();
  t->First();
  if (!t->Locate(autoinstr::kPostStamp, engine::TTblValue::OfDateTime(postStamp))) return false;
  t->Delete();
  return true;
}

const QStringList& Periods() {
  // kMonthly is used here so that list entries compare equal to the constant the due-date code
  // tests.
  static const QStringList periods = {"Weekly",    "2-Weekly",  "4-Weekly", kMonthly,
                                      "Quarterly", "Bi-Yearly", "Yearly"};
  return periods;
}

TDateTime NextDueDate(const QString& period, TDateTime due, int dayOfMonth) {
  static const struct {
    const char* period;
    int days;
  } kFixed[] = {{"Weekly", 7}, {"2-Weekly", 14}, {"4-Weekly", 28}, {"Quarterly", 91}, {"Bi-Yearly", 182},
                {"Yearly", 365}};
  for (const auto& f : kFixed)
    if (period == f.period) return DateOf(due) + f.days;
  // An unknown period returns `due` unchanged, time part included.
  if (period != kMonthly) return due;
  const CivilDate d = DecodeDate(due);
  int day = d.day;
  // With due 28 February 2023 and dayOfMonth 31, 28 is the month's last day and 31 is later, so
  // the next date is 31 March. With dayOfMonth 15 it is 28 March.
  if (day == DaysInMonth(d.year, d.month) && dayOfMonth > day) day = dayOfMonth;
  return SameDayNextMonth(d.year, d.month, day);
}

TDateTime FirstDueDate(const QString& period, TDateTime start, int dayOfMonth) {
  if (period != kMonthly) return DateOf(start);
  const CivilDate d = DecodeDate(start);
  // Start 20 March with day 5 gives 5 April, because 5 March is before the start. Start 5 March
  // with day 5 gives 5 March itself.
  const TDateTime first = Clipped(d.year, d.month, dayOfMonth);
  return first < DateOf(start) ? SameDayNextMonth(d.year, d.month, dayOfMonth) : first;
}

TDateTime MonthlyDueFrom(TDateTime today, TDateTime start, int dayOfMonth) {
  // Counts from today or from the start, whichever is later.
  return FirstDueDate(kMonthly, std::max(DateOf(today), DateOf(start)), dayOfMonth);
}

// A stop date is never posted itself: with stop 1 June and the due date advanced to 1 June, the
// instruction runs out.
bool RunsOut(const AutoInstruction& row, TDateTime newDue) { return !row.continuous && newDue >= row.stopDate; }

TDateTime LastPostedDate(data::TDM& dm, TDateTime postStamp) {
  // A stamp of 0 returns 0 without scanning.
  if (postStamp == 0) return 0;
  data::TableHandle t(dm, data::transact::kObject);
  // Every row is scanned read-only, so no index is used.
  t->SetIndexName("");
  t->ReadOnly = true;
  t->Open();
  engine::TTblField& id = t->FieldByName(data::transact::kAutoTranID);
  engine::TTblField& date = t->FieldByName(data::transact::kTranDate);
  TDateTime last = 0;
  for (t->First(); !t->Eof(); t->Next()) {
    // Rows without an AutoTranID are skipped; the time of TranDate is dropped before taking the
    // maximum.
    if (id.IsNull() || std::abs(id.AsDateTime() - postStamp) > kStampHalfSecond) continue;
    last = std::max(last, DateOf(date.AsDateTime()));
  }
  return last;
}

}  // namespace lark::ledger
