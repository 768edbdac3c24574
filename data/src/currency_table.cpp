/*
 * Lists, tests, appends and deletes currencies, comparing names without regard to case and opening
 * a TableHandle for each call.
 */
#include "data/src/currency_table.h"

#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using namespace lark::data::fields;
namespace c = currency;

// Case-insensitive comparison, so "usd" and "USD" count as the same name.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

std::vector<CurrencyRow> Currencies(TDM& dm) {
  TableHandle t(dm, c::kObject);
  t->Open();
  std::vector<CurrencyRow> rows;
  for (t->First(); !t->Eof(); t->Next())
    rows.push_back({Text(*t, c::kCurrency), t->FieldByName(c::kSystem).AsBoolean()});
  return rows;
}

bool CurrencyExists(TDM& dm, const QString& name) {
  // Reads the whole table on every call and returns on the first case-insensitive match.
  for (const CurrencyRow& r : Currencies(dm))
    if (SameName(r.currency, name)) return true;
  return false;
}

void AppendCurrency(TDM& dm, const CurrencyRow& row) {
  TableHandle t(dm, c::kObject);
  t->Open();
  t->Append();
  SetText(*t, c::kCurrency, row.currency);
  t->FieldByName(c::kSystem).SetAsBoolean(row.system);
  t->Post();
}

bool DeleteUserCurrency(TDM& dm, const QString& name) {
  TableHandle t(dm, c::kObject);
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    // A row with System set is passed over even when its name matches, so only a user-added
    // currency can be deleted.
    if (t->FieldByName(c::kSystem).AsBoolean() || !SameName(Text(*t, c::kCurrency), name)) continue;
    t->Delete();
    return true;
  }
  return false;
}

}  // namespace lark::data
