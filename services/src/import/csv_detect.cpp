// Detecting the mapping of a comma-separated bank file from its text alone,
// by rules that hold for banks in general:
// - the separator is the one whose records agree best on their number of
//   fields;
// - the preamble ends at the first record with that number of fields and
//   three filled, or at the record before it when that one is all text and
//   the first is not (a header shorter or longer than the data rows);
// - columns are known by their header's names (English, German, Dutch,
//   French; accents and case set aside), else by their values; a running
//   balance is known by its name or because it steps by the amount from row
//   to row, and is never taken as the amount;
// - the details come from a named payee or text column, else from the
//   longest text; a column that holds the same text on every row (the
//   account's own name or number) is passed over; a second text column is
//   kept as the memo;
// - the header is there when the first record's date column holds no date;
// - when every date reads both day first and month first, the dates
//   themselves decide (DayFirstByDates), then the file's language (a decimal
//   comma, a euro or pound currency, German, Dutch or French headers for day
//   first; dollars for month first); else the caller is told to ask.
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

#include "services/src/import/csv_reader.h"

namespace lark::services {

namespace {

// Lower case without accents: "Débit" → "debit", "Währung" → "wahrung".
QString Folded(const QString& s) {
  const QString d = s.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(d.size());
  for (QChar c : d)
    if (c.category() != QChar::Mark_NonSpacing) out.append(c.toLower());
  return out.trimmed();
}

bool ContainsAnyOf(const QString& cell, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (cell.contains(QString::fromUtf8(k))) return true;
  return false;
}

bool IsCurrencyCode(const QString& v) {
  static const QStringList codes = {"EUR", "USD", "GBP", "CHF", "CAD", "AUD", "NZD", "JPY", "SEK", "NOK", "DKK", "PLN",
                                    "CZK", "HUF", "ZAR", "INR", "CNY", "HKD", "SGD", "MXN", "BRL", "TRY", "RON", "ISK"};
  return v.size() == 3 && codes.contains(v.toUpper());
}

bool IsIban(const QString& v0) {
  static const QRegularExpression iban("^[A-Z]{2}[0-9]{2}[A-Z0-9]{10,30}$");
  QString v = v0;
  v.remove(' ');
  return iban.match(v.toUpper()).hasMatch();
}

struct ColumnFacts {
  int filled = 0;
  int dates = 0;
  int amounts = 0;
  int sides = 0;
  int signedValues = 0;  // with a sign, parentheses or CR/DR
  int codes = 0;         // currency codes
  int words = 0;         // texts of several words
  int distinct = 0;      // different values (up to a few)
  bool anyDecimal = false;
  bool longDigits = false;
  double meanLength = 0;
  QString header;  // folded
};

bool MostOf(int part, int whole) { return whole > 0 && part * 5 >= whole * 4; }

const std::initializer_list<const char*> kBalanceWords = {"balance", "saldo", "kontostand", "solde", "running"};

}  // namespace

AmountSide AmountSideOfWord(const QString& w0) {
  const QString w = Folded(w0);
  static const QStringList credit = {"c",  "cr", "credit", "bij", "h", "haben", "+", "in", "gutschrift", "deposit",
                                     "crdt"};
  static const QStringList debit = {"d",  "dr", "debit", "af", "s", "soll", "-", "out", "lastschrift", "withdrawal",
                                    "dbit"};
  if (credit.contains(w)) return AmountSide::Credit;
  if (debit.contains(w)) return AmountSide::Debit;
  return AmountSide::None;
}

CsvMapping DetectCsvMapping(const QString& text, int referenceYear, const CsvMapping& known, const CsvFixed& fixed,
                            CsvDoubts* doubts) {
  constexpr int kSample = 300;
  CsvDoubts scratch;
  CsvDoubts& doubt = doubts ? *doubts : scratch;
  doubt = {};
  CsvMapping m = known;
  // The first records tell all; a sample of the text keeps a file of one
  // endless line from being split over and over.
  const QString head = text.left(256 * 1024);
  if (!fixed.separator) {
    int bestScore = -1;
    for (QChar sep : {QChar(','), QChar(';'), QChar('\t'), QChar('|')}) {
      const std::vector<CsvRecord> recs = ParseCsv(head, sep, 80);
      std::map<int, int> counts;
      for (const CsvRecord& r : recs) ++counts[r.fields.size()];
      for (const auto& [cols, n] : counts) {
        if (cols < 2) continue;
        const int score = n * 1000 + cols;
        if (score > bestScore) bestScore = score, m.separator = sep;
      }
    }
  }
  const std::vector<CsvRecord> recs = ParseCsv(head, m.separator, kSample + 40);
  const int cols = CsvColumnCount(recs, 0);
  auto filledOf = [](const CsvRecord& r) {
    return static_cast<int>(
        std::count_if(r.fields.begin(), r.fields.end(), [](const QString& f) { return !f.trimmed().isEmpty(); }));
  };
  // A record of text only: no field reads as an amount or a date.
  auto allText = [&](const CsvRecord& r) {
    int n = 0;
    for (const QString& f0 : r.fields.mid(0, 64)) {
      const QString f = f0.trimmed();
      if (f.isEmpty()) continue;
      if (ParseBankAmount(f) || SuggestDateFormat({f}, referenceYear)) return false;
      ++n;
    }
    return n >= 2;
  };
  if (!fixed.skip) {
    m.skip = 0;
    // Preamble lines may have as many fields (trailing separators) but
    // hardly any filled.
    for (size_t i = 0; i < recs.size(); ++i)
      if (recs[i].fields.size() == cols && filledOf(recs[i]) >= std::min(3, cols)) {
        m.skip = recs[i].line - 1;
        if (i > 0 && std::abs(recs[i - 1].fields.size() - cols) <= 3 &&
            filledOf(recs[i - 1]) >= std::min(3, cols) && allText(recs[i - 1]) && !allText(recs[i]))
          m.skip = recs[i - 1].line - 1;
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
      if (c >= 0 && c < recs[i].fields.size() && !recs[i].fields[c].trimmed().isEmpty()) v << recs[i].fields[c].trimmed();
    return v;
  };
  const bool monthFirst = QLocale().dateFormat(QLocale::ShortFormat).trimmed().toLower().startsWith('m');
  const int dataCount = static_cast<int>(recs.size() - from);
  std::vector<ColumnFacts> facts(static_cast<size_t>(cols));
  // A statement has a few columns; far beyond them only the first are
  // looked at, so that a broken file cannot make detection slow.
  constexpr int kAnalysedColumns = 64;
  const int analysed = std::min(cols, kAnalysedColumns);
  for (int c = 0; c < analysed; ++c) {
    ColumnFacts& f = facts[static_cast<size_t>(c)];
    f.header = c < recs[first].fields.size() ? Folded(recs[first].fields[c]) : QString();
    const QStringList values = valuesOf(c);
    f.filled = values.size();
    if (values.isEmpty()) continue;
    const std::optional<DateFormat> df = SuggestDateFormat(values, referenceYear, monthFirst);
    double length = 0;
    std::set<QString> seen;
    for (const QString& v : values) {
      length += v.size();
      if (seen.size() < 4) seen.insert(v);
      if (df && ReadBankDate(v, *df, referenceYear).date) ++f.dates;
      if (ParseBankAmount(v)) {
        ++f.amounts;
        if (v.contains('.') || v.contains(',')) f.anyDecimal = true;
        int digits = 0;
        for (QChar ch : v) digits += ch.isDigit();
        if (digits > 8 && !v.contains('.') && !v.contains(',')) f.longDigits = true;
        const QString u = v.toUpper();
        if (v.contains('-') || v.contains('+') || v.startsWith('(') || u.endsWith("CR") || u.endsWith("DR"))
          ++f.signedValues;
      }
      if (AmountSideOfWord(v) != AmountSide::None) ++f.sides;
      if (IsCurrencyCode(v)) ++f.codes;
      static const QRegularExpression words("\\p{L}{2,}\\s+\\S");
      if (words.match(v).hasMatch()) ++f.words;
    }
    f.distinct = static_cast<int>(seen.size());
    f.meanLength = length / values.size();
  }
  auto isDate = [&](int c) { return MostOf(facts[c].dates, facts[c].filled); };
  auto isAmount = [&](int c) {
    const ColumnFacts& f = facts[c];
    return !isDate(c) && MostOf(f.amounts, f.filled) && !f.longDigits;
  };
  auto isSide = [&](int c) { return !isAmount(c) && !isDate(c) && MostOf(facts[c].sides, facts[c].filled); };
  auto isCode = [&](int c) { return MostOf(facts[c].codes, facts[c].filled); };
  // The same text on every row of a file of several rows.
  auto constant = [&](int c) { return dataCount >= 3 && facts[c].distinct == 1; };
  auto headerHas = [&](int c, std::initializer_list<const char*> keys) { return ContainsAnyOf(facts[c].header, keys); };
  // The amount of column c on record i.
  auto amountAt = [&](size_t i, int c) -> std::optional<Money> {
    if (c < 0 || c >= recs[i].fields.size()) return std::nullopt;
    return ParseBankAmount(recs[i].fields[c].trimmed());
  };
  // Whether column b is a running balance of the amounts of column a: from
  // row to row it steps by the amount of one of the two rows (balances after
  // or before each row, oldest or newest first).
  auto stepsBy = [&](int b, int a) {
    int pairs = 0, hits = 0;
    bool havePrev = false;
    Money prevB, prevA;
    for (size_t i = from; i < recs.size(); ++i) {
      const auto av = amountAt(i, a), bv = amountAt(i, b);
      if (!av || !bv) {
        havePrev = false;
        continue;
      }
      if (havePrev && !(av->IsZero() && prevA.IsZero())) {
        ++pairs;
        const Money d = *bv - prevB;
        if (d == *av || d == -*av || d == prevA || d == -prevA) ++hits;
      }
      havePrev = true;
      prevB = *bv, prevA = *av;
    }
    return pairs >= 1 && MostOf(hits, pairs);
  };

  if (!fixed.columns && cols > 0) {
    // Date: the first date column named as one, else the first date column.
    int date = -1;
    for (int c = 0; c < analysed && date < 0; ++c)
      if (facts[c].dates * 2 >= facts[c].filled && facts[c].dates > 0 &&
          headerHas(c, {"date", "datum", "buchungstag", "buchung", "posted", "booking", "valuta", "fecha"}))
        date = c;
    for (int c = 0; c < analysed && date < 0; ++c)
      if (isDate(c)) date = c, doubt.unsure << "Date";
    double mostDates = 0.5;
    if (date < 0)
      for (int c = 0; c < analysed; ++c)
        if (facts[c].filled > 0 && double(facts[c].dates) / facts[c].filled > mostDates)
          mostDates = double(facts[c].dates) / facts[c].filled, date = c;
    m.dateCol = std::max(date, 0);

    int amount = -1, credit = -1, debit = -1, side = -1, balance = -1, currency = -1;
    for (int c = 0; c < analysed; ++c) {
      if (c == m.dateCol) continue;
      if (headerHas(c, kBalanceWords)) {
        if (balance < 0 && facts[c].amounts > 0) balance = c;
        continue;
      }
      if (isCode(c) && !isAmount(c)) {
        if (currency < 0) currency = c;
        continue;
      }
      const bool cr = headerHas(c, {"credit", "haben", "paid in", "money in", "deposit", "gutschrift", "inflow", "bij",
                                    "einnahme", "eingang", "recette"});
      const bool dr = headerHas(c, {"debit", "soll", "paid out", "money out", "withdraw", "belastung", "outflow", "af ",
                                    "ausgabe", "depense"});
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
      if (amount < 0) {
        doubt.unsure << "Amount";
        // Numeric columns that are no running balance of another.
        std::vector<int> candidates;
        for (int c = 0; c < analysed; ++c)
          if (c != m.dateCol && c != balance && isAmount(c)) candidates.push_back(c);
        std::vector<int> amounts;
        for (int c : candidates) {
          bool isBalance = false;
          for (int a : candidates)
            if (a != c && stepsBy(c, a) && !stepsBy(a, c)) isBalance = true;
          if (isBalance) {
            if (balance < 0) balance = c;
          } else {
            amounts.push_back(c);
          }
        }
        for (int c : amounts)
          if (amount < 0 && facts[c].anyDecimal) amount = c;
        if (amount < 0 && !amounts.empty()) amount = amounts.front();
      }
      // Else the column where the most filled values are amounts.
      double most = 0.5;
      if (amount < 0)
        for (int c = 0; c < analysed; ++c)
          if (c != m.dateCol && c != balance && facts[c].filled > 0 && facts[c].anyDecimal &&
              double(facts[c].amounts) / facts[c].filled > most)
            most = double(facts[c].amounts) / facts[c].filled, amount = c;
      m.amountCol = std::max(amount, 0);
      m.debitCol = std::min(m.amountCol + 1, cols - 1);
    }
    m.directionCol = side;
    m.balanceCol = balance;
    m.currencyCol = currency;

    // Details: a named payee or text column, else the longest text; a
    // second text column is the memo.
    auto free = [&](int c) {
      return c != m.dateCol && c != m.amountCol && !(m.split && c == m.debitCol) && c != m.directionCol &&
             c != m.balanceCol && c != m.currencyCol && !isDate(c) && !isAmount(c) && !constant(c) &&
             facts[c].filled > 0;
    };
    auto named = [&](std::initializer_list<const char*> keys, int except) {
      for (const char* key : keys)
        for (int c = 0; c < analysed; ++c)
          if (c != except && free(c) && facts[c].filled * 2 >= dataCount &&
              facts[c].header.contains(QString::fromUtf8(key)))
            return c;
      return -1;
    };
    const auto payeeKeys = {"payee",   "partner name", "name",         "naam",        "empf",     "auftraggeber",
                            "beguenstigter", "begunstigter", "merchant", "counterparty", "tegenrekeninghouder"};
    const auto textKeys = {"description", "details",    "narrative", "verwendungszweck", "omschrijving",
                           "buchungstext", "beschreibung", "libell",  "concepto",         "memo",
                           "particulars",  "mededelingen", "purpose", "text",             "reference"};
    int details = named(payeeKeys, -1);
    int memo = -1;
    if (details >= 0) {
      memo = named(textKeys, details);
    } else {
      details = named(textKeys, -1);
      if (details >= 0) memo = named(textKeys, details);
    }
    if (details < 0) {
      doubt.unsure << "Details";
      // The longest texts, texts of several words first.
      std::vector<int> texts;
      for (int c = 0; c < analysed; ++c)
        if (free(c)) texts.push_back(c);
      std::stable_sort(texts.begin(), texts.end(), [&](int a, int b) {
        const bool wa = facts[a].words * 2 >= facts[a].filled, wb = facts[b].words * 2 >= facts[b].filled;
        if (wa != wb) return wa;
        return facts[a].meanLength > facts[b].meanLength;
      });
      if (!texts.empty()) details = texts[0];
      if (texts.size() > 1 && facts[texts[1]].words * 2 >= facts[texts[1]].filled) memo = texts[1];
    }
    m.detailsCol = std::max(details, 0);
    m.memoCol = memo;
  }

  const DateFormat fallback = *FindDateFormat(monthFirst ? "mm/dd/yyyy" : "dd/mm/yyyy");
  if (!fixed.dateFormat) {
    const QStringList dates = valuesOf(m.dateCol);
    const std::optional<DateFormat> df = SuggestDateFormat(dates, referenceYear, monthFirst);
    m.dateFormat = (df ? *df : fallback).text;
    // Both ways round: the dates, then the file's language, else a doubt.
    const std::optional<DateFormat> other = df ? SwappedDateFormat(*df) : std::nullopt;
    if (other) {
      std::vector<TDateTime> a, b;
      bool bothRead = true;
      for (const QString& v : dates) {
        const auto da = ReadBankDate(v, *df, referenceYear).date, db = ReadBankDate(v, *other, referenceYear).date;
        if (!da != !db) bothRead = false;
        if (!da || !db) continue;
        a.push_back(*da), b.push_back(*db);
      }
      if (bothRead && a != b) {
        const bool dfDayFirst = df->order == DateFormat::Order::DMY;
        std::optional<bool> dayFirst = DayFirstByDates(dfDayFirst ? a : b, dfDayFirst ? b : a);
        if (!dayFirst) {
          QStringList amounts = valuesOf(m.amountCol);
          if (m.split) amounts += valuesOf(m.debitCol);
          QString header;
          if (first < recs.size()) header = Folded(recs[first].fields.join(' '));
          const QString sample = head.left(64 * 1024);
          const bool dollars = sample.contains('$') || sample.contains("USD");
          const bool european = DecimalOfColumn(amounts) == ',' || sample.contains(QChar(0x20AC)) ||
                                sample.contains(QChar(0xA3)) || sample.contains("EUR") || sample.contains("GBP") ||
                                ContainsAnyOf(header, {"datum", "betrag", "bedrag", "buchung", "montant", "omschrijving",
                                                       "solde", "libelle", "rekening", "konto", "valuta"});
          if (dollars != european) dayFirst = european;
        }
        if (dayFirst) {
          m.dateFormat = (*dayFirst == dfDayFirst ? *df : *other).text;
          doubt.unsure << "Date format";
        } else {
          doubt.otherDateFormat = other->text;
        }
      }
    }
  }
  if (!fixed.header) {
    const DateFormat f = FindDateFormat(m.dateFormat).value_or(fallback);
    const QString cell = m.dateCol < recs[first].fields.size() ? recs[first].fields[m.dateCol] : QString();
    m.header = !ReadBankDate(cell, f, referenceYear).date;
  }
  QStringList amounts = valuesOf(m.amountCol);
  if (m.split) amounts += valuesOf(m.debitCol);
  m.decimal = DecimalOfColumn(amounts);
  doubt.unsure.removeDuplicates();
  return m;
}

QString CsvRefusal(const std::vector<CsvRecord>& records, const CsvMapping& m) {
  const size_t first = FirstRecordAfter(records, m.skip);
  if (!m.header || first >= records.size()) return {};
  QStringList header;
  for (const QString& h : records[first].fields.mid(0, 64)) header << Folded(h);
  const QString all = header.join('|');
  if (header.contains("isin") || all.contains("wkn"))
    return "The file is a broker's account of securities (it names them by ISIN): only bank and card accounts can "
           "be imported";
  if (ContainsAnyOf(all, {"order id", "order number", "bestellnummer", "order no"}) ||
      (all.contains("items") && all.contains("shipping")))
    return "The file is an order history (orders with their items and payments), not an account's transactions";
  // The account's own number changing part-way: the rows of several
  // accounts. Plain numbers may be sub-accounts of one account (pockets);
  // two IBANs are two accounts.
  for (int c = 0; c < header.size(); ++c) {
    const QString& h = header[c];
    if (ContainsAnyOf(h, {"tegen", "gegen", "partner", "counter", "empf", "payee", "beguenstigt"})) continue;
    if (!(h == "rekening" || h == "account" || h == "iban" || h == "konto" || h == "auftragskonto" ||
          h == "kontonummer" || h == "rekeningnummer" || h == "account number"))
      continue;
    QStringList seen;
    bool allIban = true;
    for (size_t i = first + 1; i < records.size(); ++i) {
      const QString v = c < records[i].fields.size() ? records[i].fields[c].trimmed() : QString();
      if (v.isEmpty()) continue;
      allIban = allIban && IsIban(v);
      if (!seen.contains(v)) seen << v;
    }
    if (allIban && seen.size() > 1)
      return "The file holds the transactions of " + QString::number(seen.size()) + " accounts (" +
             seen.mid(0, 3).join(", ") + (seen.size() > 3 ? ", ..." : "") +
             "): export the transactions of one account at a time";
  }
  return {};
}

}  // namespace lark::services
