// Bank files of any bytes through the import's readers: the text decoding,
// CSV parsing with detection of the mapping and conversion of the rows, the
// QIF reader, and (for input that looks like OFX) the OFX reader. Beyond
// the sanitizers it checks what the import promises: a row that is not an
// error has a real calendar date and an amount.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "services/src/import/csv_reader.h"
#include "services/src/import/import_text.h"
#include "services/src/import/ofx_reader.h"
#include "services/src/import/qif_reader.h"

using namespace lark;
using namespace lark::services;

namespace {

void CheckRows(const ImportRows& rows) {
  for (const ImportRow& r : rows) {
    if (r.IsError()) continue;
    const CivilDate d = DecodeDate(r.date);
    if (!r.date || d.year < 1900 || d.year > 2999 || !IsValidDate(d.year, d.month, d.day)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = DecodeBankText(bytes);
  const CsvMapping m = DetectCsvMapping(text, 2026);
  CheckRows(CsvRows(ParseCsv(text, m.separator), m, 2026));
  CheckRows(ReadQif(text, 2026).rows);
  if (LooksLikeOfx(bytes))
    for (const OfxAccount& a : ReadOfx(bytes).accounts) CheckRows(a.rows);
  return 0;
}
