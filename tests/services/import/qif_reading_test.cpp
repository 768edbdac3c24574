// QIF reading: one table of snippets with the rows they give.
#include <gtest/gtest.h>

#include <QStringList>

#include "services/src/import/qif_reader.h"

namespace import_qif_reading_test {

using namespace lark;
using namespace lark::services;

namespace {

// An error row with no date gives a null date, which formats as empty. Its summary then starts
// with a space.
QString Ymd(TDateTime d) {
  if (!d) return {};
  const CivilDate c = DecodeDate(d);
  return QString("%1-%2-%3").arg(c.year).arg(c.month, 2, 10, QChar('0')).arg(c.day, 2, 10, QChar('0'));
}

// "date amount verdict details" of each row, joined by "; ".
QString Summary(const QString& qif) {
  QStringList out;
  // Every case passes 2026. With it, the two-digit years 99 and 94 read as 1999 and 1994, and 08,
  // 10 and 20 read in the 2000s.
  for (const ImportRow& r : ReadQif(qif, 2026).rows)
    out << QString("%1 %2 %3 %4").arg(Ymd(r.date), QString::fromStdString(r.amount.ToFixed2()), r.verdict, r.details);
  return out.join("; ");
}

// Each case is a whole QIF text with its expected summary, and an empty summary means no rows. In
// the day-first case, 29 cannot be a month, so 01/06/10 is read as 1 June too. A bad amount keeps
// the date and shows 0.00. Split lines are ignored in favour of the T total, and a memo stands in
// for a missing payee.
TEST(QifSnippets, ReadAsTheTableSays) {
  const struct {
    const char* what;
    QString qif;
    QString rows;
  } cases[] = {
      {"month first, two-digit year", "!Type:Bank\nD12/31/99\nT-10.00\nPShop\n^\n", "1999-12-31 -10.00 y Shop"},
      {"apostrophe and padded day", "!Type:Bank\nD1/ 5'08\nT5\nPA\n^\n", "2008-01-05 5.00 y A"},
      {"four-digit year is never cut", "!Type:Bank\nD01/05/2008\nT5\nPA\n^\n", "2008-01-05 5.00 y A"},
      {"ISO date", "!Type:Bank\nD2020-05-01\nT5\nPA\n^\n", "2020-05-01 5.00 y A"},
      {"day first when a day is over 12", "!Type:Bank\nD01/06/10\nT1\nPA\n^\nD29/12/10\nT2\nPB\n^\n",
       "2010-06-01 1.00 y A; 2010-12-29 2.00 y B"},
      {"thousands", "!Type:Bank\nD6/ 1/94\nT-1,000.00\nPRent\n^\n", "1994-06-01 -1000.00 y Rent"},
      {"CRLF, empty lines and no final newline", "!Type:Bank\r\n\r\nD1/2/20\r\n\r\nT3\r\nPX\r\n^",
       "2020-01-02 3.00 y X"},
      {"memo when no payee", "!Type:CCard\nD1/2/20\nT-3\nMCoffee\n^\n", "2020-01-02 -3.00 y Coffee"},
      {"missing date is one error row, the rest read", "!Type:Bank\nT1\nPNo date\n^\nD1/2/20\nT2\nPGood\n^\n",
       " 1.00 Error No date; 2020-01-02 2.00 y Good"},
      {"impossible date", "!Type:Bank\nD2/30/20\nT1\nPBad\n^\n", " 1.00 Error Bad"},
      {"unreadable amount", "!Type:Bank\nD2/3/20\nTabc\nPBad\n^\n", "2020-02-03 0.00 Error Bad"},
      {"splits: the total is posted", "!Type:Bank\nD2/3/20\nT-30\nPShop\nSFood\n$-10\nSFuel\n$-20\n^\n",
       "2020-02-03 -30.00 y Shop"},
      {"lists without transactions are skipped", "!Type:Cat\nNFood\nE\n^\n!Type:Bank\nD2/3/20\nT1\nPA\n^\n",
       "2020-02-03 1.00 y A"},
      {"investment records are not read", "!Type:Invst\nD2/3/20\nNBuy\nT100\n^\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Summary(c.qif), c.rows);
  }
}

// An error row carries its reason. Investment records are only counted in investmentRecords and
// are never returned as rows.
TEST(QifSnippets, ErrorRowsSayWhy) {
  const QifReading q = ReadQif("!Type:Bank\nPNothing\n^\n", 2026);
  ASSERT_EQ(q.rows.size(), 1u);
  EXPECT_EQ(q.rows[0].reason, "Expected Date not found");
  EXPECT_EQ(ReadQif("!Type:Invst\nD1/2/20\nT1\n^\n", 2026).investmentRecords, 1);
}

}  // namespace

}  // namespace import_qif_reading_test
