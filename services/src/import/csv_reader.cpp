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
  bool inQuotes = false, atFieldStart = true, quoted = false;
  int line = 1;
  const int n = text.size();
  auto endField = [&] {
    rec.fields.append(field);
    field.clear();
    atFieldStart = true;
    quoted = false;
  };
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
      if (maxRecords >= 0 && static_cast<int>(out.size()) >= maxRecords) return out;
      continue;
    }
    if (c == '"' && atFieldStart) {
      field.clear();  // blanks before the opening quote
      inQuotes = quoted = true;
      atFieldStart = false;
      continue;
    }
    if (atFieldStart && (c == ' ' || c == '\t')) {
      field.append(c);
      continue;
    }
    atFieldStart = false;
    field.append(c);
  }
  if (!field.isEmpty() || !rec.fields.isEmpty() || quoted) endRecord();
  return out;
}

QString SeparatorName(QChar c) {
  if (c == '\t') return "<tab>";
  return c;
}

std::optional<QChar> SeparatorOfName(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == "," || n == "comma") return QChar(',');
  if (n == ";" || n == "semicolon") return QChar(';');
  if (n == "<tab>" || n == "tab" || n == "\\t" || name == "\t") return QChar('\t');
  if (n == "|" || n == "bar" || n == "pipe") return QChar('|');
  return std::nullopt;
}

QString CsvMapping::ToText() const {
  return QString("sep=%1|skip=%2|header=%3|date=%4|details=%5|amount=%6|split=%7|debit=%8|dir=%9|fmt=%10|dec=%11")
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
      .arg(decimal.isNull() ? QString() : QString(decimal));
}

std::optional<CsvMapping> CsvMapping::FromText(const QString& text) {
  CsvMapping m;
  int seen = 0;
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
    else continue;
    if (!ok) return std::nullopt;
    ++seen;
  }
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
  int best = 0, bestN = 0;
  for (const auto& [cols, n] : counts)
    if (n > bestN || (n == bestN && cols > best)) best = cols, bestN = n;
  return best;
}

namespace {

bool ContainsAnyOf(const QString& cell, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (cell.contains(QString::fromUtf8(k))) return true;
  return false;
}

enum class Side { None, Credit, Debit };

Side SideOfWord(const QString& w0) {
  const QString w = w0.trimmed().toLower();
  static const QStringList credit = {"c", "cr", "credit", "bij", "h", "haben", "+", "in", "gutschrift", "deposit"};
  static const QStringList debit = {"d", "dr", "debit", "af", "s", "soll", "-", "out", "lastschrift", "withdrawal"};
  if (credit.contains(w)) return Side::Credit;
  if (debit.contains(w)) return Side::Debit;
  return Side::None;
}

struct ColumnFacts {
  int filled = 0;
  int dates = 0;
  int amounts = 0;
  int sides = 0;
  bool anyDecimal = false;
  bool longDigits = false;
  double meanLength = 0;
  QString header;
};

bool MostOf(int part, int whole) { return whole > 0 && part * 5 >= whole * 4; }

}  // namespace

CsvMapping DetectCsvMapping(const QString& text, int referenceYear, const CsvMapping& known, const CsvFixed& fixed) {
  constexpr int kSample = 300;
  CsvMapping m = known;
  if (!fixed.separator) {
    int bestScore = -1;
    for (QChar sep : {QChar(','), QChar(';'), QChar('\t'), QChar('|')}) {
      const std::vector<CsvRecord> recs = ParseCsv(text, sep, 80);
      std::map<int, int> counts;
      for (const CsvRecord& r : recs) ++counts[r.fields.size()];
      for (const auto& [cols, n] : counts) {
        if (cols < 2) continue;
        const int score = n * 1000 + cols;
        if (score > bestScore) bestScore = score, m.separator = sep;
      }
    }
  }
  const std::vector<CsvRecord> recs = ParseCsv(text, m.separator, kSample + 40);
  const int cols = CsvColumnCount(recs, 0);
  if (!fixed.skip) {
    m.skip = 0;
    // Preamble lines may have as many fields (trailing separators) but
    // hardly any filled.
    auto filled = [](const CsvRecord& r) {
      return std::count_if(r.fields.begin(), r.fields.end(), [](const QString& f) { return !f.trimmed().isEmpty(); });
    };
    for (size_t i = 0; i < recs.size(); ++i)
      if (recs[i].fields.size() == cols && filled(recs[i]) >= std::min(3, cols)) {
        m.skip = recs[i].line - 1;
        break;
      }
  }
  const size_t first = FirstRecordAfter(recs, m.skip);
  if (first >= recs.size()) return m;
  // The values: the records after the first (which may be a header), or the
  // first alone when it is the only one.
  size_t from = first + 1 < recs.size() ? first + 1 : first;
  if (fixed.header) from = std::min(recs.size(), first + (m.header ? 1 : 0));
  auto valuesOf = [&](int c) {
    QStringList v;
    for (size_t i = from; i < recs.size(); ++i)
      if (c < recs[i].fields.size() && !recs[i].fields[c].trimmed().isEmpty()) v << recs[i].fields[c].trimmed();
    return v;
  };
  const bool monthFirst = QLocale().dateFormat(QLocale::ShortFormat).trimmed().toLower().startsWith('m');
  const int dataCount = static_cast<int>(recs.size() - from);
  std::vector<ColumnFacts> facts(static_cast<size_t>(cols));
  // A statement has a few columns; far beyond them only the first are
  // looked at, so that a broken file cannot make detection slow.
  constexpr int kAnalysedColumns = 64;
  for (int c = 0; c < std::min(cols, kAnalysedColumns); ++c) {
    ColumnFacts& f = facts[static_cast<size_t>(c)];
    f.header = c < recs[first].fields.size() ? recs[first].fields[c].trimmed().toLower() : QString();
    const QStringList values = valuesOf(c);
    f.filled = values.size();
    if (values.isEmpty()) continue;
    const std::optional<DateFormat> df = SuggestDateFormat(values, referenceYear, monthFirst);
    double length = 0;
    for (const QString& v : values) {
      length += v.size();
      if (df && ReadBankDate(v, *df, referenceYear).date) ++f.dates;
      if (ParseBankAmount(v)) {
        ++f.amounts;
        if (v.contains('.') || v.contains(',')) f.anyDecimal = true;
        int digits = 0;
        for (QChar ch : v) digits += ch.isDigit();
        if (digits > 8 && !v.contains('.') && !v.contains(',')) f.longDigits = true;
      }
      if (SideOfWord(v) != Side::None) ++f.sides;
    }
    f.meanLength = length / values.size();
  }
  auto isDate = [&](int c) { return MostOf(facts[c].dates, facts[c].filled); };
  auto isAmount = [&](int c) {
    const ColumnFacts& f = facts[c];
    return !isDate(c) && MostOf(f.amounts, f.filled) && !f.longDigits;
  };
  auto isSide = [&](int c) { return !isAmount(c) && !isDate(c) && MostOf(facts[c].sides, facts[c].filled); };
  auto headerHas = [&](int c, std::initializer_list<const char*> keys) { return ContainsAnyOf(facts[c].header, keys); };

  if (!fixed.columns && cols > 0) {
    // Date: the first date column named as one, else the first date column.
    int date = -1;
    for (int c = 0; c < cols && date < 0; ++c)
      if (facts[c].dates * 2 >= facts[c].filled && facts[c].dates > 0 &&
          headerHas(c, {"date", "datum", "buchungstag", "posted", "booking", "valuta", "fecha"}))
        date = c;
    for (int c = 0; c < cols && date < 0; ++c)
      if (isDate(c)) date = c;
    double mostDates = 0.5;
    if (date < 0)
      for (int c = 0; c < cols; ++c)
        if (facts[c].filled > 0 && double(facts[c].dates) / facts[c].filled > mostDates)
          mostDates = double(facts[c].dates) / facts[c].filled, date = c;
    m.dateCol = std::max(date, 0);

    const auto balance = {"balance", "saldo", "kontostand", "solde", "running"};
    int amount = -1, credit = -1, debit = -1, side = -1;
    for (int c = 0; c < cols; ++c) {
      if (c == m.dateCol || headerHas(c, balance)) continue;
      const bool cr = headerHas(c, {"credit", "haben", "paid in", "money in", "deposit", "gutschrift", "inflow", "bij"});
      const bool dr = headerHas(c, {"debit", "soll", "paid out", "money out", "withdraw", "belastung", "outflow", "af "});
      if ((cr && dr) || isSide(c)) {
        if (side < 0 && (isSide(c) || facts[c].filled == 0)) side = c;
        continue;
      }
      if (cr && credit < 0) credit = c;
      else if (dr && debit < 0) debit = c;
      else if (amount < 0 && headerHas(c, {"amount", "betrag", "bedrag", "montant", "importe", "umsatz", "value"}) &&
               (isAmount(c) || facts[c].amounts > 0))
        amount = c;
    }
    if (amount < 0 && credit >= 0 && debit >= 0) {
      m.split = true;
      m.amountCol = credit;
      m.debitCol = debit;
    } else {
      m.split = false;
      if (amount < 0)
        for (int c = 0; c < cols && amount < 0; ++c)
          if (isAmount(c) && facts[c].anyDecimal && !headerHas(c, balance)) amount = c;
      for (int c = 0; c < cols && amount < 0; ++c)
        if (isAmount(c) && !headerHas(c, balance)) amount = c;
      // Else the column where the most filled values are amounts.
      double most = 0.5;
      if (amount < 0)
        for (int c = 0; c < cols; ++c)
          if (c != m.dateCol && facts[c].filled > 0 && facts[c].anyDecimal && !headerHas(c, balance) &&
              double(facts[c].amounts) / facts[c].filled > most)
            most = double(facts[c].amounts) / facts[c].filled, amount = c;
      m.amountCol = std::max(amount, 0);
      m.debitCol = std::min(m.amountCol + 1, cols - 1);
    }
    m.directionCol = side;

    // Details: a column named as such, else the longest texts.
    int details = -1;
    auto free = [&](int c) {
      return c != m.dateCol && c != m.amountCol && !(m.split && c == m.debitCol) && c != m.directionCol;
    };
    for (const char* key : {"description", "details", "payee", "narrative", "verwendungszweck", "omschrijving",
                            "buchungstext", "beschreibung", "libell", "concepto", "memo", "name", "naam",
                            "merchant", "particulars", "text", "reference", "empf", "auftraggeber"}) {
      for (int c = 0; c < cols && details < 0; ++c)
        if (free(c) && !isDate(c) && !isAmount(c) && facts[c].filled * 2 >= dataCount &&
            facts[c].header.contains(QString::fromUtf8(key)))
          details = c;
      if (details >= 0) break;
    }
    double longest = -1;
    if (details < 0)
      for (int c = 0; c < cols; ++c)
        if (free(c) && !isDate(c) && !isAmount(c) && facts[c].meanLength > longest) longest = facts[c].meanLength, details = c;
    m.detailsCol = std::max(details, 0);
  }

  const DateFormat fallback = *FindDateFormat(monthFirst ? "mm/dd/yyyy" : "dd/mm/yyyy");
  if (!fixed.dateFormat) {
    const std::optional<DateFormat> df = SuggestDateFormat(valuesOf(m.dateCol), referenceYear, monthFirst);
    m.dateFormat = (df ? *df : fallback).text;
  }
  if (!fixed.header) {
    const DateFormat f = FindDateFormat(m.dateFormat).value_or(fallback);
    const QString cell = m.dateCol < recs[first].fields.size() ? recs[first].fields[m.dateCol] : QString();
    m.header = !ReadBankDate(cell, f, referenceYear).date;
  }
  QStringList amounts = valuesOf(m.amountCol);
  if (m.split) amounts += valuesOf(m.debitCol);
  m.decimal = DecimalOfColumn(amounts);
  return m;
}

ImportRows CsvRows(const std::vector<CsvRecord>& records, const CsvMapping& m, int referenceYear) {
  ImportRows rows;
  const std::optional<DateFormat> format = FindDateFormat(m.dateFormat);
  const size_t start = FirstRecordAfter(records, m.skip) + (m.header ? 1 : 0);
  int needed = std::max({m.dateCol, m.detailsCol, m.amountCol, m.directionCol});
  if (m.split) needed = std::max(needed, m.debitCol);
  for (size_t i = start; i < records.size(); ++i) {
    const CsvRecord& rec = records[i];
    ImportRow row;
    row.line = rec.line;
    row.order = static_cast<int>(rows.size());
    auto field = [&](int c) { return c >= 0 && c < rec.fields.size() ? rec.fields[c].trimmed() : QString(); };
    row.dateText = field(m.dateCol);
    row.details = CleanFieldText(field(m.detailsCol));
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
    if (amount && m.directionCol >= 0) {
      const QString word = field(m.directionCol);
      const Side side = SideOfWord(word);
      const Money magnitude = amount->IsNegative() ? -*amount : *amount;
      if (side == Side::Debit) amount = -magnitude;
      else if (side == Side::Credit) amount = magnitude;
      else row.Fail("direction \"" + word + "\" is neither credit nor debit");
      if (side == Side::Debit && !row.amountText.startsWith('-')) row.amountText = "-" + row.amountText;
    }
    if (amount) row.amount = *amount;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace lark::services
