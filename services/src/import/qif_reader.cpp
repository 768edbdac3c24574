/*
 * Reads QIF text into import rows. ReadQif goes line by line and gathers the D, T/U, P, M and L
 * values of each transaction into a pending record. It keeps records only from bank lists or from
 * before any header, and counts investment ones. After all lines it settles one date order for the
 * whole file from the records' dates and one decimal mark from their amounts. Then it builds a row
 * for each record, marking those whose date or amount is missing or does not read.
 */
#include "services/src/import/qif_reader.h"

#include "common/qt/locale_format.h"
#include "services/src/import/import_text.h"
#include "services/src/import/import_values.h"

namespace lark::services {

namespace {

// The three digit runs of a date and the lengths of the first and last; ok only when exactly three
// runs were found.
struct QifDateParts {
  int a = -1, b = -1, c = -1;
  int aDigits = 0, cDigits = 0;
  bool ok = false;
};

// Up to three runs of digits; anything between them separates.
QifDateParts SplitQifDate(const QString& text) {
  QifDateParts p;
  int values[3] = {-1, -1, -1}, digits[3] = {0, 0, 0};
  int n = 0;
  bool inRun = false;
  // Only ASCII digits count. A fourth run, a run over four digits, or any character other than / -
  // . ' or space leaves the parts not ok. For example, "1/ 5'08" gives 1, 5 and 8 with cDigits 2.
  for (QChar ch : text.trimmed()) {
    if (ch.isDigit() && ch.unicode() < 128) {
      if (!inRun) {
        if (n == 3) return p;
        inRun = true;
        values[n] = 0;
        ++n;
      }
      if (++digits[n - 1] > 4) return p;
      values[n - 1] = values[n - 1] * 10 + (ch.unicode() - '0');
    } else {
      inRun = false;
      if (!(ch == '/' || ch == '-' || ch == '.' || ch == '\'' || ch == ' ')) return p;
    }
  }
  if (n != 3) return p;
  p.a = values[0], p.b = values[1], p.c = values[2];
  p.aDigits = digits[0], p.cDigits = digits[2];
  p.ok = true;
  return p;
}

bool IsBankList(const QString& header) {
  // Spaces are dropped and case ignored, so "!Type:Oth A" matches "!type:otha".
  const QString h = header.toLower().remove(' ');
  return h.startsWith("!type:bank") || h.startsWith("!type:cash") || h.startsWith("!type:ccard") ||
         h.startsWith("!type:otha") || h.startsWith("!type:othl");
}

}  // namespace

std::optional<TDateTime> ReadQifDate(const QString& text, bool dayFirst, int referenceYear) {
  const QifDateParts p = SplitQifDate(text);
  if (!p.ok) return std::nullopt;
  int y, m, d;
  // A four-digit first part is always read as year, month, day, whatever dayFirst says. Otherwise
  // the year must come last with two or four digits. For example, "22.12.2017" read day first
  // gives day 22 and month 12; read month first it gives month 22, which IsValidDate refuses.
  if (p.aDigits == 4) {
    y = p.a, m = p.b, d = p.c;
  } else {
    if (p.cDigits != 2 && p.cDigits != 4) return std::nullopt;
    y = p.cDigits == 4 ? p.c : ExpandTwoDigitYear(p.c, referenceYear);
    m = dayFirst ? p.b : p.a;
    d = dayFirst ? p.a : p.b;
  }
  if (y < 1900 || y > 2999 || !IsValidDate(y, m, d)) return std::nullopt;
  return EncodeDate(y, m, d);
}

QifReading ReadQif(const QString& text, int referenceYear) {
  QifReading out;
  // any is set only by a known code, so a lone "^" or a group of ignored codes makes no record.
  struct Pending {
    int line = 0;
    QString date, amount, payee, memo, category;
    bool any = false;
  } cur;
  enum class List { None, Bank, Investment, Other } list = List::None;
  std::vector<Pending> records;
  const QStringList lines = SplitBankLines(text);
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // A byte-order mark would otherwise hide the "!" of a first-line header.
    if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const QChar code = line[0];
    const QString value = line.mid(1).trimmed();
    if (code == '!') {
      out.anyHeader = true;
      // A header ends the record in progress even without "^", keeping it only when its list was a
      // bank list or none.
      if (cur.any && (list == List::Bank || list == List::None)) records.push_back(cur);
      cur = Pending();
      const QString h = line.toLower().remove(' ');
      if (IsBankList(line)) list = List::Bank;
      else if (h.startsWith("!type:invst")) list = List::Investment;
      else if (h.startsWith("!option") || h.startsWith("!clear")) continue;
      else list = List::Other;
      continue;
    }
    if (code == '^') {
      if ((list == List::Bank || list == List::None) && cur.any) records.push_back(cur);
      if (list == List::Investment && cur.any) ++out.investmentRecords;
      cur = Pending();
      continue;
    }
    // The record's line is that of its first line after the previous separator, whatever code that
    // line carries.
    if (!cur.any) cur.line = i + 1;
    switch (code.toUpper().unicode()) {
      case 'D': cur.date = value, cur.any = true; break;
      case 'T':
      case 'U':
        // T and U carry the same amount; the first found counts.
        if (cur.amount.isEmpty()) cur.amount = value;
        cur.any = true;
        break;
      case 'P': cur.payee = value, cur.any = true; break;
      case 'M': cur.memo = value, cur.any = true; break;
      case 'L': cur.category = value, cur.any = true; break;
      default: break;  // numbers, categories, splits, addresses, flags
    }
  }
  // A last record without a closing "^" still counts.
  if (cur.any && (list == List::Bank || list == List::None)) records.push_back(cur);
  if (cur.any && list == List::Investment) ++out.investmentRecords;

  // Day first when some date can only be read so, or when every date reads
  // both ways and the dates themselves say so; else month first, as
  // Quicken writes them.
  bool dayFirst = false, monthFirstOnly = false;
  std::vector<TDateTime> asDayFirst, asMonthFirst;
  for (const Pending& r : records) {
    const QifDateParts p = SplitQifDate(r.date);
    // A first part over 12 with a second of at most 12 can only be day first; monthFirstOnly marks
    // the reverse. When both occur, dayFirst stays set and wins, and the date test below is
    // skipped.
    if (p.ok && p.aDigits != 4 && p.a > 12 && p.b <= 12) dayFirst = true;
    if (p.ok && p.aDigits != 4 && p.b > 12 && p.a <= 12) monthFirstOnly = true;
    // Only dates that read both ways go to DayFirstByDates, in matching pairs.
    const auto d = ReadQifDate(r.date, true, referenceYear), m = ReadQifDate(r.date, false, referenceYear);
    if (d && m) asDayFirst.push_back(*d), asMonthFirst.push_back(*m);
  }
  if (!dayFirst && !monthFirstOnly) dayFirst = DayFirstByDates(asDayFirst, asMonthFirst).value_or(false);
  QStringList amounts;
  for (const Pending& r : records) amounts << r.amount;
  // One decimal mark is chosen from all amounts together, and every amount is parsed with it.
  const QChar decimal = DecimalOfColumn(amounts);
  for (const Pending& r : records) {
    ImportRow row;
    row.line = r.line;
    row.order = static_cast<int>(out.rows.size());
    row.dateText = r.date;
    row.details = CleanFieldText(r.payee.isEmpty() ? r.memo : r.payee);
    // The memo is kept beside only when a payee exists; otherwise it is already the details.
    if (!r.payee.isEmpty()) row.memo = CleanFieldText(r.memo);
    row.category = CleanFieldText(r.category);
    row.amountText = r.amount;
    // The date and amount checks both run, even when the first one fails.
    if (r.date.isEmpty()) {
      row.Fail("Expected Date not found");
    } else if (const auto d = ReadQifDate(r.date, dayFirst, referenceYear)) {
      row.date = *d;
    } else {
      row.Fail("date \"" + r.date + "\" does not read as a calendar date");
    }
    if (r.amount.isEmpty()) {
      row.Fail("Expected Amount not found");
    } else if (const auto a = ParseBankAmount(r.amount, decimal)) {
      row.amount = *a;
    } else {
      row.Fail("amount \"" + r.amount + "\" does not read");
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace lark::services
