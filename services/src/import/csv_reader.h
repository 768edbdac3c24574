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
// DetectCsvMapping (csv_detect.cpp) guesses all of it from the text; what
// it cannot settle it reports as doubts for the user to answer.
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
  int memoCol = -1;     // a second text of the row (the purpose beside the payee), -1 for none
  int balanceCol = -1;  // the running balance the bank gives, -1 for none
  int currencyCol = -1; // the currency of each row, -1 for none

  // "sep=;|skip=0|header=1|date=0|details=1|amount=2|split=0|debit=3|dir=-1|fmt=dd/mm/yyyy|dec=,|memo=-1|bal=-1|cur=-1"
  // (the last three may be missing in a text kept by an older version)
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
// What detection could not settle from the file.
struct CsvDoubts {
  // Set when every date reads both day first and month first and nothing in
  // the file tells which: the other reading's format.
  QString otherDateFormat;
  // The parts of the mapping that rest on a guess, as the mapping page names
  // them ("Date", "Details", "Amount"...).
  QStringList unsure;
};
CsvMapping DetectCsvMapping(const QString& text, int referenceYear, const CsvMapping& known = {},
                            const CsvFixed& fixed = {}, CsvDoubts* doubts = nullptr);

// What a direction column's word says: "C", "Credit", "Bij", "Haben"... or
// "D", "Debit", "Af", "Soll"...
enum class AmountSide { None, Credit, Debit };
AmountSide AmountSideOfWord(const QString& word);

// Why the records are no account's transactions (an order history, the
// rows of several own accounts), or empty when they may be.
QString CsvRefusal(const std::vector<CsvRecord>& records, const CsvMapping& m);

// The first record after `skipLines` lines (records.size() when none).
size_t FirstRecordAfter(const std::vector<CsvRecord>& records, int skipLines);
// The number of fields of the records after `skipLines` (the most common).
int CsvColumnCount(const std::vector<CsvRecord>& records, int skipLines);

// The review rows of the records (all of them, as ParseCsv gave them) read
// with the mapping. Every row that cannot be posted is an "Error" row with
// its reason; none is dropped.
ImportRows CsvRows(const std::vector<CsvRecord>& records, const CsvMapping& m, int referenceYear);

}  // namespace lark::services
