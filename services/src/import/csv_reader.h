// Comma-separated bank files: reading their records, fields, dates and
// amounts as banks write them.
//
// The format, as banks write it: records of fields split by one separator
// (a comma, a semicolon, a tab or a bar); a record ends at LF, CRLF or a
// bare CR. A field may be quoted (RFC 4180): between the quotes a separator
// or a line break belongs to the field and "" stands for one quote; blanks
// before the opening quote are dropped. A quote inside an unquoted field is
// kept as a character. Records where every field is blank are skipped.
// Some banks put lines before the header (the account, the balance, a
// title): `skip` passes over them. Then comes an optional header line, then
// one transaction per record. The amount is one signed column, or two
// unsigned columns (credit and debit, one of them empty or zero), and may
// take its sign from a column of its own ("C"/"D", "Af"/"Bij", "Credit"/
// "Debit", "S"/"H").
//
// DetectCsvMapping guesses all of it from the text: the separator whose
// records agree best on their number of fields; the preamble (records before
// the first that has that number); the columns (by the header's names in
// English, German, Dutch and French, else by what the values look like); the
// header (the first record is one when its date column is no date); the
// date format (SuggestDateFormat) and the decimal separator of the amounts.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

#include "services/src/import/import_rows.h"
#include "services/src/import/import_values.h"

namespace lark::services {

struct CsvRecord {
  int line = 0;  // first line of the record (1-based)
  QStringList fields;
};

// Splits the text into records; at most `maxRecords` when it is not -1.
std::vector<CsvRecord> ParseCsv(const QString& text, QChar separator, int maxRecords = -1);

struct CsvMapping {
  QChar separator = ',';
  int skip = 0;        // lines before the header (or the first data line)
  bool header = true;  // the record after the skipped ones is a header
  int dateCol = 0;     // columns count from 0
  int detailsCol = 1;
  int amountCol = 2;   // the amount, or the credit column when split
  bool split = false;
  int debitCol = 3;
  int directionCol = -1;  // the column that gives the sign, -1 for none
  QString dateFormat = "dd/mm/yyyy";
  QChar decimal;  // '.' or ',', QChar() to decide per value

  // "sep=;|skip=0|header=1|date=0|details=1|amount=2|split=0|debit=3|dir=-1|fmt=dd/mm/yyyy|dec=,"
  QString ToText() const;
  static std::optional<CsvMapping> FromText(const QString& text);
  bool operator==(const CsvMapping& o) const { return ToText() == o.ToText(); }
};

// The separator names of the window and of `larkdb import --separator`.
QString SeparatorName(QChar c);                  // ",", ";", "<tab>", "|"
std::optional<QChar> SeparatorOfName(const QString& name);  // also "comma", "semicolon", "tab"

// Guesses the mapping; `referenceYear` places two-digit years. `known`
// holds what the caller fixed already (its separator, skip, header, columns
// or date format are kept when the matching flag is set).
struct CsvFixed {
  bool separator = false, skip = false, header = false, columns = false, dateFormat = false;
};
CsvMapping DetectCsvMapping(const QString& text, int referenceYear, const CsvMapping& known = {},
                            const CsvFixed& fixed = {});

// The first record after `skipLines` lines (records.size() when none).
size_t FirstRecordAfter(const std::vector<CsvRecord>& records, int skipLines);
// The number of fields of the records after `skipLines` (the most common).
int CsvColumnCount(const std::vector<CsvRecord>& records, int skipLines);

// The review rows of the records (all of them, as ParseCsv gave them) read
// with the mapping. Every row that cannot be posted is an "Error" row with
// its reason; none is dropped.
ImportRows CsvRows(const std::vector<CsvRecord>& records, const CsvMapping& m, int referenceYear);

}  // namespace lark::services
