/*
 * Reads and writes the three look-up tables through short-lived table handles. Column serves the
 * single-field lists of account types and currencies, while the transaction-type calls map whole
 * rows to TranTypeRow through ReadTranType. Text passes through QStringFromWin1252 on the way in
 * and QStringToWin1252 on the way out.
 */
#include "data/src/lookup_tables.h"

#include "common/qt/text_qt.h"
#include "data/src/currency_table.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using engine::TTblTable;
using engine::TTblValue;
namespace tt = trantype;

// Opens the table object, walks it from First to Eof and converts each value of the named field,
// so the list keeps table order and is empty for an empty table.
QStringList Column(TDM& dm, const char* object, const char* field) {
  TableHandle h(dm, object);
  h->Open();
  QStringList values;
  for (h->First(); !h->Eof(); h->Next()) values << QStringFromWin1252(h->FieldByName(field).AsString());
  return values;
}

TranTypeRow ReadTranType(TTblTable& t) {
  return {QStringFromWin1252(t.FieldByName(tt::kTranType).AsString()),
          QStringFromWin1252(t.FieldByName(tt::kInOut).AsString()), t.FieldByName(tt::kSystem).AsBoolean()};
}

}  // namespace

QStringList AccountTypeNames(TDM& dm) { return Column(dm, "TAcc_Type", "TypeAc"); }
QStringList CurrencyNames(TDM& dm) { return Column(dm, currency::kObject, currency::kCurrency); }

std::vector<TranTypeRow> TranTypes(TDM& dm) {
  TableHandle h(dm, tt::kObject);
  h->Open();
  std::vector<TranTypeRow> rows;
  for (h->First(); !h->Eof(); h->Next()) rows.push_back(ReadTranType(*h));
  return rows;
}

std::optional<TranTypeRow> FindTranType(TDM& dm, const QString& name) {
  TableHandle h(dm, tt::kObject);
  h->Open();
  h->First();
  // Locate leaves the cursor on the match, which is why ReadTranType below reads the found row
  // rather than the first one.
  if (!h->Locate(tt::kTranType, TTblValue(QStringToWin1252(name)), engine::loCaseInsensitive)) return std::nullopt;
  return ReadTranType(*h);
}

void AppendTranType(TDM& dm, const TranTypeRow& row) {
  TableHandle h(dm, tt::kObject);
  h->Open();
  h->Append();
  h->FieldByName(tt::kTranType).SetAsString(QStringToWin1252(row.tranType));
  h->FieldByName(tt::kInOut).SetAsString(QStringToWin1252(row.inOut));
  h->FieldByName(tt::kSystem).SetAsBoolean(row.system);
  h->Post();
}

bool DeleteTranType(TDM& dm, const QString& name) {
  TableHandle h(dm, tt::kObject);
  h->Open();
  h->First();
  if (!h->Locate(tt::kTranType, TTblValue(QStringToWin1252(name)))) return false;
  h->Delete();
  return true;
}

}  // namespace lark::data
