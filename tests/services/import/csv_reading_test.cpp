// CSV reading: one table of lines with the date, amount and verdict they
// give under a mapping, and one of whole files with what detection finds.
#include <gtest/gtest.h>

#include "services/src/import/csv_reader.h"
#include "services/src/import/import_text.h"

namespace import_csv_reading_test {

using namespace lark;
using namespace lark::services;

namespace {

constexpr int kYear = 2026;

// Builds a headerless mapping that reads the date from column 0, the details from column 1 and the
// amount from column 2. The plain cases keep the comma separator, the dd/mm/yyyy format and a null
// decimal QChar. The semicolon cases pass ',' as the decimal themselves, so that "1.500,00" reads
// as 1500.00.
CsvMapping Map(QChar sep = ',', const QString& fmt = "dd/mm/yyyy", QChar decimal = QChar()) {
  CsvMapping m;
  m.separator = sep;
  m.header = false;
  m.dateCol = 0, m.detailsCol = 1, m.amountCol = 2;
  m.dateFormat = fmt;
  m.decimal = decimal;
  return m;
}

// Split mapping: column 2 holds the credit and column 3 the debit. A debit of 25.00 must come back
// as -25.00, and a credit of 100.00 as 100.00.
CsvMapping Split() {
  CsvMapping m = Map();
  m.split = true;
  m.amountCol = 2;  // credit
  m.debitCol = 3;
  return m;
}

// Formats a date as zero-padded yyyy-mm-dd, for example 2020-05-01. A false date gives an empty
// string, which is what the table expects for a date that could not be read, such as 31 April.
QString Ymd(TDateTime d) {
  if (!d) return {};
  const CivilDate c = DecodeDate(d);
  return QString("%1-%2-%3").arg(c.year).arg(c.month, 2, 10, QChar('0')).arg(c.day, 2, 10, QChar('0'));
}

// Each case is a single CSV line. It is split with its own mapping's separator, then turned into
// rows with that mapping and the fixed year. The date, amount, verdict and details that come back
// are compared with the case.
TEST(CsvLines, ReadAsTheTableSays) {
  const QString longText(120, 'x');
  const struct {
    const char* what;
    QString line;
    CsvMapping m;
    QString date, amount, verdict, details;
  } cases[] = {
      {"plain", "01/05/2020,Tesco,-12.50", Map(), "2020-05-01", "-12.50", "y", "Tesco"},
      {"comma inside quotes", "\"02/05/2020\",\"Smith, J\",\"1,234.56\"", Map(), "2020-05-02", "1234.56", "y", "Smith, J"},
      {"doubled quote", "03/05/2020,\"He said \"\"hi\"\"\",5", Map(), "2020-05-03", "5.00", "y", "He said \"hi\""},
      {"line break inside quotes", "03/05/2020,\"two\nlines\",5", Map(), "2020-05-03", "5.00", "y", "two lines"},
      {"blank before quote", "03/05/2020, \"Naam, X\",5", Map(), "2020-05-03", "5.00", "y", "Naam, X"},
      {"31 April", "31/04/2020,Bad,1.00", Map(), "", "1.00", "Error", "Bad"},
      {"month 13 from a swapped format", "12/31/2020,Bad,1.00", Map(), "", "1.00", "Error", "Bad"},
      {"unreadable date is no 1970", "xx/05/2020,Bad,1.00", Map(), "", "1.00", "Error", "Bad"},
      {"trailing minus", "01/05/2020,Fee,12.50-", Map(), "2020-05-01", "-12.50", "y", "Fee"},
      {"parentheses", "01/05/2020,Fee,(12.50)", Map(), "2020-05-01", "-12.50", "y", "Fee"},
      {"pound sign", "01/05/2020,Fee,\xC2\xA3" "12.50", Map(), "2020-05-01", "12.50", "y", "Fee"},
      {"dollar and thousands", "01/05/2020,Fee,\"$1,200.00\"", Map(), "2020-05-01", "1200.00", "y", "Fee"},
      {"euro after comma decimal", "01.05.2020;Rewe;-123,45 \xE2\x82\xAC", Map(';', "dd.mm.yyyy", ','), "2020-05-01",
       "-123.45", "y", "Rewe"},
      {"dot thousands comma decimal", "01.05.2020;Lohn;1.500,00", Map(';', "dd.mm.yyyy", ','), "2020-05-01", "1500.00",
       "y", "Lohn"},
      {"plus sign", "01.05.2020;Card;+30,99", Map(';', "dd.mm.yyyy", ','), "2020-05-01", "30.99", "y", "Card"},
      {"tab separated", "2020-05-01\tShop\t-5", Map('\t', "yyyy-mm-dd"), "2020-05-01", "-5.00", "y", "Shop"},
      {"date with a time", "2020-05-01 10:30:00,Shop,-5", Map(',', "yyyy-mm-dd"), "2020-05-01", "-5.00", "y", "Shop"},
      {"yyyymmdd", "20200501,Shop,-5", Map(',', "yyyymmdd"), "2020-05-01", "-5.00", "y", "Shop"},
      {"Jun", "05 Jun 2020,Shop,1", Map(',', "dd Jan yyyy"), "2020-06-05", "1.00", "y", "Shop"},
      {"Jul", "Jul 07 2020,Shop,1", Map(',', "Jan dd yyyy"), "2020-07-07", "1.00", "y", "Shop"},
      {"long month", "7 September 2020,Shop,1", Map(',', "dd January yyyy"), "2020-09-07", "1.00", "y", "Shop"},
      {"two-digit year", "31/12/08,Shop,1", Map(',', "dd/mm/yy"), "2008-12-31", "1.00", "y", "Shop"},
      {"four-digit year under yy", "31/12/1999,Shop,1", Map(',', "dd/mm/yy"), "1999-12-31", "1.00", "y", "Shop"},
      {"no amount", "01/05/2020,Nothing,", Map(), "2020-05-01", "0.00", "Error", "Nothing"},
      {"letters for amount", "01/05/2020,Text,abc", Map(), "2020-05-01", "0.00", "Error", "Text"},
      {"too few fields", "01/05/2020,Short", Map(), "2020-05-01", "0.00", "Error", "Short"},
      {"split: debit only", "01/05/2020,Shop,,25.00", Split(), "2020-05-01", "-25.00", "y", "Shop"},
      {"split: credit 0.00, debit 25.00", "01/05/2020,Shop,0.00,25.00", Split(), "2020-05-01", "-25.00", "y", "Shop"},
      {"split: credit only", "01/05/2020,Pay,100.00,", Split(), "2020-05-01", "100.00", "y", "Pay"},
      {"split: both empty", "01/05/2020,Pay,,", Split(), "2020-05-01", "0.00", "Error", "Pay"},
      {"long text kept whole", "01/05/2020," + longText + ",1", Map(), "2020-05-01", "1.00", "y", longText},
  };
  // SCOPED_TRACE names the case, so that a failure shows which line of the table broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case must give exactly one row. The quoted line break stays inside one record, and a
    // line with too few fields still yields a row, marked Error.
    const ImportRows rows = CsvRows(ParseCsv(c.line, c.m.separator), c.m, kYear);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Ymd(rows[0].date), c.date);
    // The amount is compared as fixed two-decimal text, so a bare "5" must read as "5.00" and a
    // blank amount as "0.00".
    EXPECT_EQ(QString::fromStdString(rows[0].amount.ToFixed2()), c.amount);
    EXPECT_EQ(rows[0].verdict, c.verdict);
    EXPECT_EQ(rows[0].details, c.details);
    // A row has a reason exactly when its verdict is Error. A "y" row with a reason fails here,
    // and so does an Error row without one.
    EXPECT_EQ(rows[0].verdict == "Error", !rows[0].reason.isEmpty()) << rows[0].reason.toStdString();
  }
}

// Each ending, including the doubled "\r\r\n", must give exactly two records and no empty third
// one from the ending after the last record.
TEST(CsvLines, EveryLineEndingAndBlankLines) {
  for (const char* eol : {"\n", "\r\n", "\r", "\r\r\n"}) {
    const QString text = QString("01/05/2020,A,1%1%102/05/2020,B,2%1").arg(eol);
    const auto recs = ParseCsv(text, ',');
    ASSERT_EQ(recs.size(), 2u) << eol;
    EXPECT_EQ(recs[1].fields[1], "B");
  }
}

// Each case states the whole mapping that detection must find. Here -1 stands for a column that is
// absent. The German case must skip three preamble lines (account, balance and a blank line)
// before its header, and the direction case must find the "Af Bij" column at 2.
TEST(CsvDetect, FindsTheMappingOfRealFileShapes) {
  const struct {
    const char* what;
    QString text;
    QChar sep;
    int skip;
    bool header;
    int date, details, amount;
    bool split;
    int debit, direction;
    QString fmt;
    QChar decimal;
  } cases[] = {
      {"UK with header", "Date,Description,Amount\n01/05/2020,Tesco,-12.50\n15/05/2020,Pay,1000.00\n", ',', 0, true, 0, 1,
       2, false, -1, -1, "dd/mm/yyyy", '.'},
      {"German with a preamble", "Konto;DE123\nSaldo;1.000,00 EUR\n\nBuchungstag;Verwendungszweck;Betrag\n"
                                 "01.05.2020;Rewe;-12,50\n02.05.2020;Lohn;1.500,00\n",
       ';', 3, true, 0, 1, 2, false, -1, -1, "dd.mm.yyyy", ','},
      {"headerless tabs", "2020-05-01\tShop at the corner\t-5.00\n2020-05-02\tShop2 on the hill\t-6.00\n", '\t', 0, false, 0, 1, 2,
       false, -1, -1, "yyyy-mm-dd", '.'},
      {"month first", "Date,Payee,Amount\n12/31/2020,A,1.00\n01/15/2021,B,2.00\n", ',', 0, true, 0, 1, 2, false, -1, -1,
       "mm/dd/yyyy", '.'},
      {"debit and credit columns", "Date,Description,Debit,Credit\n2020-05-01,Shop,5.00,\n2020-05-02,Pay,,100.00\n", ',',
       0, true, 0, 1, 3, true, 2, -1, "yyyy-mm-dd", '.'},
      {"direction column", "Datum,Naam,Af Bij,Bedrag\n20200501,Shop,Af,\"5,00\"\n20200502,Pay,Bij,\"100,00\"\n", ',', 0,
       true, 0, 1, 3, false, -1, 2, "yyyymmdd", ','},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // DetectCsvMapping gets the whole text of the file and the same fixed year as CsvRows.
    const CsvMapping m = DetectCsvMapping(c.text, kYear);
    EXPECT_EQ(m.separator, c.sep);
    EXPECT_EQ(m.skip, c.skip);
    EXPECT_EQ(m.header, c.header);
    EXPECT_EQ(m.dateCol, c.date);
    EXPECT_EQ(m.detailsCol, c.details);
    EXPECT_EQ(m.amountCol, c.amount);
    EXPECT_EQ(m.split, c.split);
    // The debit column is compared only for split files. For the other files it is left unchecked.
    if (c.split) {
      EXPECT_EQ(m.debitCol, c.debit);
    }
    EXPECT_EQ(m.directionCol, c.direction);
    EXPECT_EQ(m.dateFormat, c.fmt);
    EXPECT_EQ(m.decimal, c.decimal);
    // Every line of each of these reads.
    for (const ImportRow& r : CsvRows(ParseCsv(c.text, m.separator), m, kYear))
      EXPECT_EQ(r.verdict, "y") << r.reason.toStdString();
  }
}

// Every field is set away from Split's defaults, so that a field which ToText drops or FromText
// misreads shows up as a difference in the text that comes back.
TEST(CsvDetect, MappingTextRoundTrips) {
  CsvMapping m = Split();
  m.separator = '\t';
  m.skip = 3;
  m.directionCol = 4;
  m.decimal = ',';
  m.dateFormat = "dd January yyyy";
  const auto back = CsvMapping::FromText(m.ToText());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToText(), m.ToText());
  // A field that cannot be read, such as a skip that is not a number, makes FromText return
  // nothing at all rather than a partial mapping.
  EXPECT_FALSE(CsvMapping::FromText("sep=,|skip=x"));
}

TEST(BankText, DecodesEveryEncodingAndLineEnding) {
  // A leading UTF-8 byte-order mark is dropped, and valid UTF-8 is read as UTF-8. Input that is
  // not valid UTF-8 is read in a single-byte encoding, with the expected text spelled out in
  // UTF-8.
  EXPECT_EQ(DecodeBankText(QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9")), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(DecodeBankText(QByteArray("caf\xC3\xA9")), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(DecodeBankText(QByteArray("M\xFCller \x80")), QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC"));
  // A "\r", a "\r\n" or a "\n" each ends one line, and a final line ending adds no empty line.
  EXPECT_EQ(SplitBankLines("a\rb\r\nc\nd"), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitBankLines("a\n"), QStringList({"a"}));
}

}  // namespace

}  // namespace import_csv_reading_test
