/*
 * Changes the details of one existing code through a private handle on TFastDetails; a code that
 * is not found adds no row, so the set of codes never grows.
 */
#include "data/src/short_code_table.h"

#include "common/qt/text_qt.h"
#include "data/src/field_values.h"
#include "data/src/table_handle.h"

namespace lark::data {

bool SetShortCodeDetails(TDM& dm, const QString& code, const QString& details) {
  TableHandle h(dm, fastdetails::kObject);
  h->Open();
  h->First();
  if (!h->Locate(fastdetails::kFastCode, engine::TTblValue(QStringToWin1252(code)), engine::loCaseInsensitive))
    return false;
  h->Edit();
  fields::SetText(*h, fastdetails::kDetails, details);
  h->Post();
  return true;
}

}  // namespace lark::data
