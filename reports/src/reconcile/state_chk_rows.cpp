/*
 * Moves transaction rows into and out of the working table TStateChk field by field, converting
 * texts between QString and the table's Win-1252 strings. EmptyStateChk comes before the
 * AppendStateChk calls, and StateChkRows reads the rows in whatever order the table is in.
 */
#include "reports/src/reconcile/state_chk_rows.h"
#include "data/src/field_values.h"

#include "common/qt/text_qt.h"

namespace lark::reports {

namespace tx = data::transact;

namespace {

using namespace lark::data::fields;


// Reads a text field's Win-1252 bytes into a QString.
QString Text(engine::TTblTable& t, const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); }

}  // namespace

void EmptyStateChk(engine::TTblTable& t) {
  // Closed first when open, then emptied, then reopened so rows can be appended straight away.
  if (t.Active()) t.Close();
  t.EmptyTable();
  t.Open();
}

void AppendStateChk(engine::TTblTable& t, const data::TransactionRow& row) {
  t.Append();
  // A zero stamp or date is not stored, leaving the field empty.
  if (row.postStamp != 0) t.FieldByName(tx::kPostStamp).SetAsDateTime(row.postStamp);
  t.FieldByName(tx::kAcCode).SetAsInteger(row.acCode);
  if (row.tranDate != 0) t.FieldByName(tx::kTranDate).SetAsDateTime(row.tranDate);
  SetMoney(t, tx::kAcTot, row.acTot);
  SetMoney(t, tx::kAcIn, row.acIn);
  SetMoney(t, tx::kAcOut, row.acOut);
  SetText(t, tx::kDetails, row.details);
  SetText(t, tx::kCostCode, row.costCode);
  SetText(t, tx::kTranType, row.tranType);
  SetText(t, tx::kLastTran, row.lastTran);
  SetText(t, tx::kOnStatement, row.onStatement);
  SetText(t, tx::kACName, row.acName);
  SetText(t, tx::kChequeNum, row.chequeNum);
  t.Post();
}

std::vector<data::TransactionRow> StateChkRows(engine::TTblTable& t) {
  std::vector<data::TransactionRow> rows;
  // The walk leaves the cursor past the last row.
  for (t.First(); !t.Eof(); t.Next()) {
    data::TransactionRow r;
    r.postStamp = t.FieldByName(tx::kPostStamp).AsDateTime();
    r.acCode = t.FieldByName(tx::kAcCode).AsInteger();
    r.acTot = t.FieldByName(tx::kAcTot).AsMoney();
    r.acIn = t.FieldByName(tx::kAcIn).AsMoney();
    r.acOut = t.FieldByName(tx::kAcOut).AsMoney();
    r.tranDate = t.FieldByName(tx::kTranDate).AsDateTime();
    r.details = Text(t, tx::kDetails);
    r.costCode = Text(t, tx::kCostCode);
    r.tranType = Text(t, tx::kTranType);
    r.lastTran = Text(t, tx::kLastTran);
    // The mark comes back as stored, so a typed "Y" or "N" is still upper case here.
    r.onStatement = Text(t, tx::kOnStatement);
    r.acName = Text(t, tx::kACName);
    r.chequeNum = Text(t, tx::kChequeNum);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace lark::reports
