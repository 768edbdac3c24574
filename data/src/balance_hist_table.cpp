/*
 * Appends rows to the balance history table and reads them back, opening a TableHandle for each
 * call and converting text through the fields helpers.
 */
#include "data/src/balance_hist_table.h"

#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {

void AppendBalanceHist(TDM& dm, const std::vector<BalanceHistRow>& rows) {
  using namespace balancehist;
  using namespace fields;
  TableHandle t(dm, kObject);
  t->Open();
  // The cursor is moved to the last row before the append loop, matching the header's promise that
  // rows go after the last one.
  t->Last();
  for (const BalanceHistRow& r : rows) {
    t->Append();
    SetText(*t, kAccountName, r.accountName);
    SetDateTime(*t, kMonthDate, r.monthDate);
    // A balance of zero is stored as zero: the row records a balance.
    t->FieldByName(kBalance).SetAsMoney(r.balance);
    SetText(*t, kInvestGroup, r.investGroup);
    // Each row is posted before the next Append, so a failure part-way leaves the earlier rows
    // stored.
    t->Post();
  }
}

std::vector<BalanceHistRow> BalanceHistRows(TDM& dm, const std::string& filter) {
  using namespace balancehist;
  TableHandle t(dm, kObject);
  // An empty filter leaves the handle unfiltered, so every row is returned.
  if (!filter.empty()) {
    t->SetFilter(filter);
    t->SetFiltered(true);
  }
  t->Open();
  std::vector<BalanceHistRow> rows;
  for (t->First(); !t->Eof(); t->Next()) {
    BalanceHistRow r;
    r.accountName = fields::Text(*t, kAccountName);
    // MonthDate and Balance are read without a null test, unlike the archive readers.
    r.monthDate = t->FieldByName(kMonthDate).AsDateTime();
    r.balance = t->FieldByName(kBalance).AsMoney();
    r.investGroup = fields::Text(*t, kInvestGroup);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace lark::data
