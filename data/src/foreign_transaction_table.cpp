/*
 * Reads, appends, deletes and counts rows of the pending foreign-transaction table through a
 * TableHandle on the data module's TForTransact object, opened anew in each call. ReadRow turns
 * the current record into a ForeignTransactionRow and takes the amount from AcIn or AcOut by the
 * Deposit flag. Rows are found by PostStamp with LocateStamp. AppendForeignTransaction moves the
 * stamp on one second at a time until no row holds it, so the key stays unique.
 */
#include "data/src/foreign_transaction_table.h"

#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using namespace lark::data::fields;
using engine::TTblTable;
using engine::TTblValue;
namespace f = foreigntx;

ForeignTransactionRow ReadRow(TTblTable& t) {
  ForeignTransactionRow r;
  r.postStamp = t.FieldByName(f::kPostStamp).AsDateTime();
  r.acCode = t.FieldByName(f::kAcCode).AsInteger();
  r.acName = Text(t, f::kACName);
  r.deposit = t.FieldByName(f::kDeposit).AsBoolean();
  // AcTot is written on append but never read back; the direction decides which field gives the
  // amount.
  r.amount = t.FieldByName(r.deposit ? f::kAcIn : f::kAcOut).AsMoney();
  r.details = Text(t, f::kDetails);
  r.costCode = Text(t, f::kCostCode);
  r.tranType = Text(t, f::kTranType);
  r.tranDate = t.FieldByName(f::kTranDate).AsDateTime();
  r.currencyType = Text(t, f::kCurrencyType);
  return r;
}

// One second after `stamp`, through the engine's whole milliseconds.
TDateTime NextSecond(TDateTime stamp) { return FromStoredDateTime(ToStoredDateTime(stamp) + 1000); }

// Starts from the first record, then searches PostStamp as a date value; on success the found row
// is current, which DeleteForeignTransaction relies on.
bool LocateStamp(TTblTable& t, TDateTime stamp) {
  t.First();
  return t.Locate(f::kPostStamp, TTblValue::Date(stamp));
}

}  // namespace

std::vector<ForeignTransactionRow> ForeignTransactions(TDM& dm) {
  TableHandle t(dm, f::kObject);
  t->Open();
  std::vector<ForeignTransactionRow> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back(ReadRow(*t));
  return rows;
}

TDateTime AppendForeignTransaction(TDM& dm, const ForeignTransactionRow& row) {
  TableHandle t(dm, f::kObject);
  t->Open();
  // If 10:00:00 and 10:00:01 are both taken, the loop tries each in turn and the row is written at
  // 10:00:02.
  TDateTime stamp = row.postStamp;
  while (LocateStamp(*t, stamp)) stamp = NextSecond(stamp);
  t->Append();
  SetDateTime(*t, f::kPostStamp, stamp);
  t->FieldByName(f::kAcCode).SetAsInteger(row.acCode);
  // AcTot is set even for zero, while SetMoney below leaves AcIn or AcOut empty for zero.
  t->FieldByName(f::kAcTot).SetAsMoney(row.amount);
  SetText(*t, f::kDetails, row.details);
  SetMoney(*t, row.deposit ? f::kAcIn : f::kAcOut, row.amount);
  SetText(*t, f::kCostCode, row.costCode);
  SetText(*t, f::kTranType, row.tranType);
  SetDateTime(*t, f::kTranDate, row.tranDate);
  SetText(*t, f::kACName, row.acName);
  SetText(*t, f::kCurrencyType, row.currencyType);
  t->FieldByName(f::kDeposit).SetAsBoolean(row.deposit);
  t->Post();
  return stamp;
}

bool DeleteForeignTransaction(TDM& dm, TDateTime postStamp) {
  TableHandle t(dm, f::kObject);
  t->Open();
  if (!LocateStamp(*t, postStamp)) return false;
  // Deletes the row that LocateStamp made current.
  t->Delete();
  return true;
}

int ForeignTransactionsInCurrency(TDM& dm, const QString& currency) {
  TableHandle t(dm, f::kObject);
  t->Open();
  int n = 0;
  // Rows of all accounts are counted; the comparison runs on the text after conversion from
  // Windows-1252.
  for (t->First(); !t->Eof(); t->Next())
    if (Text(*t, f::kCurrencyType).compare(currency, Qt::CaseInsensitive) == 0) ++n;
  return n;
}

}  // namespace lark::data
