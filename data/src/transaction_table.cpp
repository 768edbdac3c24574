/*
 * Maps TTransact rows to and from TransactionRow values through the fields helpers, and reads the
 * table through private handles that copy the data module's TTransact settings. ReadTransaction
 * and WriteTransaction work on whatever row a handle stands on; the other calls open their own
 * handle. The walks over filtered rows clear the handle's index so that rows come in physical
 * order, while the earliest-date search walks TranDateIndex instead.
 */
#include "data/src/transaction_table.h"
#include "data/src/field_values.h"

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using namespace lark::data::fields;

using engine::TTblTable;


}  // namespace

TransactionRow ReadTransaction(TTblTable& t) {
  using namespace transact;
  TransactionRow r;
  r.postStamp = t.FieldByName(kPostStamp).AsDateTime();
  r.acCode = t.FieldByName(kAcCode).AsInteger();
  r.acTot = t.FieldByName(kAcTot).AsMoney();
  r.details = Text(t, kDetails);
  r.acIn = t.FieldByName(kAcIn).AsMoney();
  r.acOut = t.FieldByName(kAcOut).AsMoney();
  r.costCode = Text(t, kCostCode);
  r.tranType = Text(t, kTranType);
  r.lastTran = Text(t, kLastTran);
  r.onStatement = Text(t, kOnStatement);
  r.tranDate = t.FieldByName(kTranDate).AsDateTime();
  r.acName = Text(t, kACName);
  r.transfer = t.FieldByName(kTransfer).AsBoolean();
  r.transferID = t.FieldByName(kTransferID).AsInteger();
  r.chequeNum = Text(t, kChequeNum);
  r.autoTranID = t.FieldByName(kAutoTranID).AsDateTime();
  return r;
}

void WriteTransaction(TTblTable& t, const TransactionRow& r) {
  using namespace transact;
  SetDateTime(t, kPostStamp, r.postStamp);
  t.FieldByName(kAcCode).SetAsInteger(r.acCode);
  t.FieldByName(kAcTot).SetAsMoney(r.acTot);
  SetText(t, kDetails, r.details);
  SetMoney(t, kAcIn, r.acIn);
  SetMoney(t, kAcOut, r.acOut);
  SetText(t, kCostCode, r.costCode);
  SetText(t, kTranType, r.tranType);
  SetText(t, kLastTran, r.lastTran);
  SetText(t, kOnStatement, r.onStatement);
  SetDateTime(t, kTranDate, r.tranDate);
  SetText(t, kACName, r.acName);
  // Without the flag both transfer fields are cleared, so a row never keeps a stale TransferID: a
  // row with transfer false and transferID 7 writes no ID.
  if (r.transfer) {
    t.FieldByName(kTransfer).SetAsBoolean(true);
    t.FieldByName(kTransferID).SetAsInteger(r.transferID);
  } else {
    t.FieldByName(kTransfer).Clear();
    t.FieldByName(kTransferID).Clear();
  }
  SetText(t, kChequeNum, r.chequeNum);
  SetDateTime(t, kAutoTranID, r.autoTranID);
}

void AppendTransaction(TDM& dm, const TransactionRow& row) {
  TableHandle t(dm, transact::kObject);
  t->Open();
  t->Last();
  t->Append();
  WriteTransaction(*t, row);
  t->Post();
}

std::vector<TransactionRow> Transactions(TDM& dm, const std::string& filter) {
  TableHandle t(dm, transact::kObject);
  // An empty index name overrides the object's default index, which gives physical order.
  t->SetIndexName("");
  if (!filter.empty()) {
    t->SetFilter(filter);
    t->SetFiltered(true);
  }
  t->Open();
  std::vector<TransactionRow> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back(ReadTransaction(*t));
  return rows;
}

std::vector<TransactionMovement> TransactionMovements(TDM& dm, const std::string& filter) {
  using namespace transact;
  TableHandle t(dm, kObject);
  t->SetIndexName("");
  t->ReadOnly = true;
  if (!filter.empty()) {
    t->SetFilter(filter);
    t->SetFiltered(true);
  }
  t->Open();
  // The field objects are fetched once and read on each row, which saves a look-up by name for
  // every field on every row.
  engine::TTblField& date = t->FieldByName(kTranDate);
  engine::TTblField& code = t->FieldByName(kAcCode);
  engine::TTblField& in = t->FieldByName(kAcIn);
  engine::TTblField& out = t->FieldByName(kAcOut);
  std::vector<TransactionMovement> rows;
  for (t->First(); !t->Eof(); t->Next()) rows.push_back({date.AsDateTime(), code.AsInteger(), in.AsMoney(), out.AsMoney()});
  return rows;
}

bool AnyTransaction(TDM& dm, const std::string& filter) {
  TableHandle t(dm, transact::kObject);
  t->SetIndexName("");
  t->ReadOnly = true;
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->Open();
  // IsEmpty answers from the filtered set without reading any row into a TransactionRow.
  return !t->IsEmpty();
}

TDateTime FirstTransactionDate(TDM& dm) {
  TableHandle t(dm, transact::kObject);
  t->SetIndexName("TranDateIndex");
  t->ReadOnly = true;
  t->Open();
  engine::TTblField& date = t->FieldByName(transact::kTranDate);
  // Rows whose TranDate is empty or zero are skipped; the first other row in index order gives the
  // date, with its time of day dropped by DateOf.
  for (t->First(); !t->Eof(); t->Next())
    if (!date.IsNull() && date.AsDateTime() != 0) return DateOf(date.AsDateTime());
  return 0;
}

int TransactionCount(TDM& dm) {
  TableHandle t(dm, transact::kObject);
  t->Open();
  // RecordCount takes in every row, because the handle copies no filter from the data module's
  // object.
  return t->RecordCount();
}

}  // namespace lark::data
