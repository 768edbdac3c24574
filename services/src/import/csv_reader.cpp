/*
 * Turns bank CSV text into records and then into review rows. ParseCsv walks the characters once
 * as a small state machine and tags each record with the line it starts on. FirstRecordAfter and
 * CsvColumnCount work from those line numbers and field counts. CsvRows reads each record after
 * the skipped lines and the optional header through a CsvMapping into an ImportRow, parsing its
 * date and amount. CsvMapping's ToText and FromText carry a mapping as one key=value text, naming
 * the separator through SeparatorName and SeparatorOfName.
 */
#include "services/src/import/csv_reader.h"

#include <QLocale>
#include <algorithm>
#include <map>

#include "services/src/import/import_text.h"

namespace lark::services {

std::vector<CsvRecord> ParseCsv(const QString& text, QChar sep, int maxRecords) {
  std::vector<CsvRecord> out;
  CsvRecord rec;
  rec.line = 1;
  QString field;
  // inQuotes is true between a field's quotes; atFieldStart stays true while the field holds only
  // blanks; quoted remembers that the field was quoted, so an empty quoted field at the very end
  // of the text still makes a record.
  bool inQuotes = false, atFieldStart = true, quoted = false;
  int line = 1;
  const int n = text.size();
  auto endField = [&] {
    rec.fields.append(field);
    field.clear();
    atFieldStart = true;
    quoted = false;
  };
  // A record whose fields are all blank after trimming is dropped. The line count has already
  // advanced by then, so the next record still gets the line it really starts on.
  auto endRecord = [&] {
    endField();
    const bool blank = std::all_of(rec.fields.begin(), rec.fields.end(),
                                   [](const QString& f) { return f.trimmed().isEmpty(); });
    if (!blank) out.push_back(std::move(rec));
    rec = CsvRecord();
    rec.line = line;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c == '"') {
        if (i + 1 < n && text[i + 1] == '"') {
          field.append('"');
          ++i;
        } else {
          inQuotes = false;
        }
      } else if (c == '\r' || c == '\n') {
        // Inside quotes a CRLF counts as one line break and is stored as a single LF; line still
        // advances so later records keep their true line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++line;
        field.append('\n');
      } else {
        field.append(c);
      }
      continue;
    }
    if (c == sep) {
      endField();
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++line;
      endRecord();
      // The limit is checked only when a record ends at a line break: with maxRecords 2, parsing
      // stops as soon as the second kept record is ended.
      if (maxRecords >= 0 && static_cast<int>(out.size()) >= maxRecords) return out;
      continue;
    }
    // Only a quote met while the field holds nothing but blanks opens a quoted field. In ab"c the
    // quote is an ordinary character, and characters after a closing quote, as in "ab"cd, are
    // appended to the field.
    if (c == '"' && atFieldStart) {
      field.clear();  // blanks before the opening quote
      inQuotes = quoted = true;
      atFieldStart = false;
      continue;
    }
    // Leading blanks stay in an unquoted field, so " x" keeps its space. atFieldStart stays set,
    // so a quote after the blanks still opens a quoted field.
    if (atFieldStart && (c == ' ' || c == '\t')) {
      field.append(c);
      continue;
    }
    atFieldStart = false;
    field.append(c);
  }
  // Text that ends without a line break still yields its last record; text that ends right after a
  // break has nothing pending and adds none.
  if (!field.isEmpty() || !rec.fields.isEmpty() || quoted) endRecord();
  return out;
}

QString SeparatorName(QChar c) {
  if (c == '\t') return "<tab>";
  return c;
}

// Names compare trimmed and lowercased, so " Comma " gives ','; a lone tab trims to nothing, which
// is why the untrimmed name is also compared with a tab.
std::optional<QChar> SeparatorOfName(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == "," || n == "comma") return QChar(',');
  if (n == ";" || n == "semicolon") return QChar(';');
  if (n == "<tab>" || n == "tab" || n == "\\t" || name == "\t") return QChar('\t');
  if (n == "|" || n == "bar" || n == "pipe") return QChar('|');
  return std::nullopt;
}

// operator== compares mappings through this text, so two mappings are equal when all fourteen
// values print the same; a null decimal prints as an empty value.
QString CsvMapping::ToText() const {
  return QString("sep=%1|skip=%2|header=%3|date=%4|details=%5|amount=%6|split=%7|debit=%8|dir=%9|fmt=%10|dec=%11"
                 "|memo=%12|bal=%13|cur=%14")
      .arg(SeparatorName(separator))
      .arg(skip)
      .arg(header ? 1 : 0)
      .arg(dateCol)
      .arg(detailsCol)
      .arg(amountCol)
      .arg(split ? 1 : 0)
      .arg(debitCol)
      .arg(directionCol)
      .arg(dateFormat)
      .arg(decimal.isNull() ? QString() : QString(decimal))
      .arg(memoCol)
      .arg(balanceCol)
      .arg(currencyCol);
}

std::optional<CsvMapping> CsvMapping::FromText(const QString& text) {
  CsvMapping m;
  int seen = 0;
  // A part without '=' and an unknown key are passed over and not counted. A number that does not
  // read, an unknown separator name or an unknown date format rejects the whole text.
  for (const QString& part : text.split('|')) {
    const int eq = part.indexOf('=');
    if (eq < 0) continue;
    const QString key = part.left(eq), value = part.mid(eq + 1);
    bool ok = true;
    auto num = [&] { return value.toInt(&ok); };
    if (key == "sep") {
      const auto s = SeparatorOfName(value);
      if (!s) return std::nullopt;
      m.separator = *s;
    } else if (key == "skip") m.skip = num();
    else if (key == "header") m.header = num() != 0;
    else if (key == "date") m.dateCol = num();
    else if (key == "details") m.detailsCol = num();
    else if (key == "amount") m.amountCol = num();
    else if (key == "split") m.split = num() != 0;
    else if (key == "debit") m.debitCol = num();
    else if (key == "dir") m.directionCol = num();
    else if (key == "fmt") {
      if (!FindDateFormat(value)) return std::nullopt;
      m.dateFormat = value;
    } else if (key == "dec") m.decimal = value.isEmpty() ? QChar() : value[0];
    else if (key == "memo") m.memoCol = std::max(-1, num());
    else if (key == "bal") m.balanceCol = std::max(-1, num());
    else if (key == "cur") m.currencyCol = std::max(-1, num());
    else continue;
    // ok stays true for keys that read no number, so only a failed toInt stops here.
    if (!ok) return std::nullopt;
    ++seen;
  }
  // At least eleven known keys must appear, which lets memo, bal and cur be absent and keep -1;
  // the columns read on every row must not be negative.
  if (seen < 11 || m.skip < 0 || m.dateCol < 0 || m.detailsCol < 0 || m.amountCol < 0 || m.debitCol < 0)
    return std::nullopt;
  return m;
}

size_t FirstRecordAfter(const std::vector<CsvRecord>& records, int skipLines) {
  size_t i = 0;
  while (i < records.size() && records[i].line <= skipLines) ++i;
  return i;
}

int CsvColumnCount(const std::vector<CsvRecord>& records, int skipLines) {
  std::map<int, int> counts;
  for (size_t i = FirstRecordAfter(records, skipLines); i < records.size(); ++i) ++counts[records[i].fields.size()];
  // The most frequent field count wins and a tie goes to the larger count: counts {3: 5, 4: 5}
  // give 4; no records give 0.
  int best = 0, bestN = 0;
  for (const auto& [cols, n] : counts)
    if (n > bestN || (n == bestN && cols > best)) best = cols, bestN = n;
  return best;
}

ImportRows CsvRows(const std::vector<CsvRecord>& records, const CsvMapping& m, int referenceYear) {
  ImportRows rows;
  const std::optional<DateFormat> format = FindDateFormat(m.dateFormat);
  // With a header the data starts one record later and the header is the record just before start.
  // When no record follows the skip, start passes the size and the loop reads nothing.
  const size_t start = FirstRecordAfter(records, m.skip) + (m.header ? 1 : 0);
  // needed is the highest column every row must have. Memo, balance and currency are left out, so
  // a short row only loses those values.
  int needed = std::max({m.dateCol, m.detailsCol, m.amountCol, m.directionCol});
  if (m.split) needed = std::max(needed, m.debitCol);
  const QStringList header = m.header && start > 0 && start <= records.size() ? records[start - 1].fields : QStringList();
  for (size_t i = start; i < records.size(); ++i) {
    const CsvRecord& rec = records[i];
    if (!header.isEmpty() && rec.fields == header) continue;  // the header repeated (as some exports end)
    ImportRow row;
    row.line = rec.line;
    row.order = static_cast<int>(rows.size());
    auto field = [&](int c) { return c >= 0 && c < rec.fields.size() ? rec.fields[c].trimmed() : QString(); };
    row.dateText = field(m.dateCol);
    row.details = CleanFieldText(field(m.detailsCol));
    // When the details column is empty the memo moves into details, so the row keeps one text.
    if (m.memoCol >= 0 && m.memoCol != m.detailsCol) {
      row.memo = CleanFieldText(field(m.memoCol));
      if (row.details.isEmpty()) row.details = row.memo, row.memo.clear();
    }
    if (m.currencyCol >= 0) row.currency = field(m.currencyCol).toUpper();
    if (m.balanceCol >= 0) row.balance = ParseBankAmount(field(m.balanceCol), m.decimal);
    // Split columns fold into one signed text: an empty credit takes the debit negated, an empty
    // debit takes the credit, and with both filled a credit that reads as non-zero wins. Credit
    // 0,00 with debit 12,50 gives -12,50.
    if (m.split) {
      const QString credit = field(m.amountCol), debit = field(m.debitCol);
      const std::optional<Money> c = ParseBankAmount(credit, m.decimal);
      auto out = [&] { return debit.startsWith('-') ? debit : "-" + debit; };
      if (credit.isEmpty()) row.amountText = debit.isEmpty() ? QString() : out();
      else if (debit.isEmpty()) row.amountText = credit;
      else row.amountText = (c && !c->IsZero()) ? credit : out();
    } else {
      row.amountText = field(m.amountCol);
    }
    // A short row is failed but still built from the fields it has, so the review shows it with
    // its reason instead of dropping it.
    if (rec.fields.size() <= needed)
      row.Fail(QString("line %1 has %2 fields, the mapping reads column %3").arg(rec.line).arg(rec.fields.size()).arg(needed + 1));
    if (!format) {
      row.Fail("date format " + m.dateFormat + " is not known");
    } else {
      const DateReading d = ReadBankDate(row.dateText, *format, referenceYear);
      if (d.date) row.date = *d.date;
      else row.Fail(d.reason);
    }
    std::optional<Money> amount;
    if (row.amountText.isEmpty()) row.Fail("no amount");
    else if (!(amount = ParseBankAmount(row.amountText, m.decimal)))
      row.Fail("amount \"" + row.amountText + "\" does not read");
    // A direction word overrides the amount's own sign: -12.50 with a credit word becomes 12.50,
    // and 12.50 with a debit word becomes -12.50. For debits the text also gets a leading minus,
    // so it agrees with the value.
    if (amount && m.directionCol >= 0) {
      const QString word = field(m.directionCol);
      const AmountSide side = AmountSideOfWord(word);
      const Money magnitude = amount->IsNegative() ? -*amount : *amount;
      if (side == AmountSide::Debit) amount = -magnitude;
      else if (side == AmountSide::Credit) amount = magnitude;
      else row.Fail("direction \"" + word + "\" is neither credit nor debit");
      if (side == AmountSide::Debit && !row.amountText.startsWith('-')) row.amountText = "-" + row.amountText;
    }
    if (amount) row.amount = *amount;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace lark::services
