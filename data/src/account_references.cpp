/*
 * Finds or changes the rows of other tables that point at an account. Each function opens its own
 * TableHandle on the table it names. One searches TForTransact by name, one rewrites Expired
 * across three instruction tables, and one deletes filtered rows up to a cap.
 */
#include "data/src/account_references.h"

#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"

namespace lark::data {

using engine::TTblValue;

bool HasPendingForeignTransactions(TDM& dm, const QString& name) {
  TableHandle h(dm, "TForTransact");
  h->Open();
  h->First();
  return h->Locate("ACName", TTblValue(QStringToWin1252(name)), engine::loCaseInsensitive);
}

void MarkInstructionsExpired(TDM& dm, int32_t code, const QString& mark) {
  const std::string value = QStringToWin1252(mark);
  for (const char* object : {"TAutoCred", "TAutoDebt", "TAutoTran"}) {
    // Only the transfer table has ToAcCode, so only its rows are matched on that field as well.
    const bool transfer = std::string(object) == "TAutoTran";
    TableHandle h(dm, object);
    h->Open();
    for (h->First(); !h->Eof(); h->Next()) {
      const bool mine = h->FieldByName("AcCode").AsInteger() == code ||
                        (transfer && h->FieldByName("ToAcCode").AsInteger() == code);
      if (!mine) continue;
      h->Edit();
      h->FieldByName("Expired").SetAsString(value);
      h->Post();
    }
  }
}

int DeleteRowsWithCode(TDM& dm, const std::string& object, const std::string& field, int32_t code) {
  TableHandle h(dm, object);
  h->SetFilter(engine::FilterEquals(field, code));
  h->SetFiltered(true);
  h->Open();
  int deleted = 0;
  // Deleting moves the cursor, so each pass goes back to First. Under the filter, the loop ends
  // when no matching row is left.
  for (h->First(); !h->Eof(); h->First()) {
    // The cap is checked before each delete, so rows still left after kDeleteBailout deletions
    // give -1.
    if (deleted == kDeleteBailout) return -1;
    h->Delete();
    ++deleted;
  }
  return deleted;
}

}  // namespace lark::data
