// The misses detection must not make, each shown by a small file of our
// own read through the window's rules: the rows it offers, or the refusal;
// then the questions the review asks (answered both ways) and the rows it
// holds back until the user ticks them.
#include <gtest/gtest.h>

#include "tests/services/import/import_fixture.h"

namespace import_detection_test {

using namespace lark;
using namespace lark::services;
using fixture::Units;

namespace {

// Formats a date as zero-padded yyyy-mm-dd, to compare row dates as plain text.
QString Ymd(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  return QString("%1-%2-%3").arg(c.year).arg(c.month, 2, 10, QChar('0')).arg(c.day, 2, 10, QChar('0'));
}

// "date amount details" of each row to post, joined by "; ".
QString ToPost(const ImportFileForm& f) {
  // Only rows whose verdict is kVerdictYes are listed, so rows held back for a tick are missing
  // from the string. Amounts are written with two decimals.
  QStringList out;
  for (const ImportRow& r : f.Rows())
    if (r.verdict == kVerdictYes)
      out << QString("%1 %2 %3").arg(Ymd(r.date), QString::fromStdString(r.amount.ToFixed2()), r.details);
  return out.join("; ");
}

// The fixture's accounts gain "Visa", whose typeAC is "Visa". The direction test imports into it
// to get the question about unsigned amounts that the current account does not ask.
struct Detection : fixture::ImportData, ::testing::Test {
  Detection() {
    data::AccountRow card = fixture::ActiveAccount("Visa", 3);
    card.typeAC = "Visa";
    Add(card);
  }
  // Loads the file; the rows to post (and whether a question is open), or
  // "refused: " and the message.
  QString Outcome(const QByteArray& file, const QString& account = "Current") {
    // A refused load returns its message before Review is ever called. Otherwise any open question
    // is appended to the rows, so one string shows both the rows and whether the user would be
    // asked.
    auto f = Form(account);
    const ImportLoad load = f->LoadBytes(file, "bank.csv");
    if (!load.ok) return "refused: " + load.message;
    f->Review();
    QString out = ToPost(*f);
    if (f->AsksDateOrder()) out += " (asks which way round the dates are)";
    if (f->AsksDirection()) out += " (asks the direction)";
    return out;
  }
};

TEST_F(Detection, EachKindOfMissReadsRight) {
  const struct {
    const char* what;
    QByteArray file;
    QString rows;
  } cases[] = {
      {"debit column whose credit column is empty on every row",
       "Date,Description,Debit,Credit\n2024-03-02,Shop,12.50,\n2024-03-05,Fuel,40.00,\n",
       "2024-03-02 -12.50 Shop; 2024-03-05 -40.00 Fuel"},
      {"accented debit and credit headers",
       "Date;Libell\xc3\xa9;D\xc3\xa9" "bit;Cr\xc3\xa9" "dit\n2024-03-02;Boulangerie;3,20;\n2024-03-04;Salaire;;1 500,00\n",
       "2024-03-02 -3.20 Boulangerie; 2024-03-04 1500.00 Salaire"},
      {"Soll and Haben", "Buchungstag;Text;Soll;Haben\n02.03.2024;Miete;750,00;\n04.03.2024;Lohn;;2.100,00\n",
       "2024-03-02 -750.00 Miete; 2024-03-04 2100.00 Lohn"},
      {"Belastung and Gutschrift", "Datum;Text;Belastung;Gutschrift\n02.03.2024;Karte;9,90;\n04.03.2024;Zins;;0,10\n",
       "2024-03-02 -9.90 Karte; 2024-03-04 0.10 Zins"},
      {"an unnamed running balance before the amount",
       "2024-03-01,Shop,480.00,-20.00\n2024-03-02,Pay,980.00,500.00\n2024-03-03,Fee,975.00,-5.00\n",
       "2024-03-01 -20.00 Shop; 2024-03-02 500.00 Pay; 2024-03-03 -5.00 Fee"},
      {"a named balance column", "Date,Description,Kontostand,Amount\n2024-03-01,Shop,480.00,-20.00\n",
       "2024-03-01 -20.00 Shop"},
      {"a header shorter than the data rows",
       "Date,Description,Amount\n2024-03-01,Shop,-5.00,\n2024-03-02,Pay,10.00,\n2024-03-03,Fee,-1.00,\n",
       "2024-03-01 -5.00 Shop; 2024-03-02 10.00 Pay; 2024-03-03 -1.00 Fee"},
      {"details beside a column of the same text on every row",
       "Date,Account name,Description,Amount\n2024-03-01,My Current,Shop A,-5.00\n2024-03-02,My Current,Shop B,-6.00\n"
       "2024-03-03,My Current,Shop C,-7.00\n",
       "2024-03-01 -5.00 Shop A; 2024-03-02 -6.00 Shop B; 2024-03-03 -7.00 Shop C"},
      {"date and time in one field, comma between",
       "Date,Description,Amount\n\"29.12.24, 13:56\",Shop,-5.00\n\"30.12.24, 09:00\",Cafe,-3.00\n",
       "2024-12-29 -5.00 Shop; 2024-12-30 -3.00 Cafe"},
      {"date and time joined by T", "Date,Description,Amount\n2024-01-05T10:00,Shop,-5.00\n2024-01-06T11:00,Cafe,-3.00\n",
       "2024-01-05 -5.00 Shop; 2024-01-06 -3.00 Cafe"},
      {"date and time with milliseconds",
       "Date,Description,Amount\n13/01/2024 10:00:00:000,Shop,-5.00\n14/01/2024 11:00:00:000,Cafe,-3.00\n",
       "2024-01-13 -5.00 Shop; 2024-01-14 -3.00 Cafe"},
      {"dates both ways: only day first keeps the rows in order",
       "Date,Description,Amount\n01/02/2024,A,-1.00\n03/02/2024,B,-2.00\n02/03/2024,C,-3.00\n",
       "2024-02-01 -1.00 A; 2024-02-03 -2.00 B; 2024-03-02 -3.00 C"},
      {"dates both ways: only month first keeps the rows in order",
       "Date,Description,Amount\n02/01/2024,A,-1.00\n02/03/2024,B,-2.00\n03/02/2024,C,-3.00\n",
       "2024-02-01 -1.00 A; 2024-02-03 -2.00 B; 2024-03-02 -3.00 C"},
      {"dates both ways: day first keeps them days apart",
       "Date,Description,Amount\n01/05/2024,A,-1.00\n02/05/2024,B,-2.00\n",
       "2024-05-01 -1.00 A; 2024-05-02 -2.00 B"},
      {"dates both ways on one day: a decimal comma writes the day first",
       "Datum;Omschrijving;Bedrag\n03/04/2024;A;-1,00\n03/04/2024;B;-2,00\n", "2024-04-03 -1.00 A; 2024-04-03 -2.00 B"},
      {"dates both ways on one day: dollars write the month first",
       "Date,Description,Amount\n03/04/2024,A,$-1.00\n03/04/2024,B,$-2.00\n", "2024-03-04 -1.00 A; 2024-03-04 -2.00 B"},
      {"the header repeated as the last line",
       "Date,Description,Amount\n2024-03-01,Shop,-5.00\nDate,Description,Amount\n", "2024-03-01 -5.00 Shop"},
      {"an order history",
       "order id,date,items,to,total,shipping\n112-1,2024-03-01,Lamp; ,Jo,4.22,0\n113-2,2024-03-02,Bulb; ,Jo,7.42,0\n",
       "refused: The file is an order history (orders with their items and payments), not an account's transactions"},
      {"the account's own number changes part-way",
       "Rekening,Datum,Omschrijving,Bedrag\nNL91ABNA0417164300,20240301,A,-1.00\nNL20INGB0001234567,20240302,B,-2.00\n",
       "refused: The file holds the transactions of 2 accounts (NL91ABNA0417164300, NL20INGB0001234567): export the "
       "transactions of one account at a time"},
      {"a broker's account", "Datum,Product,ISIN,Omschrijving,Bedrag\n20240301,Fund,LU1959429272,Koop,-1.00\n",
       "refused: The file is a broker's account of securities (it names them by ISIN): only bank and card accounts can be "
       "imported"},
  };
  // Each file is read into "Current". Take the first "dates both ways" case: day first gives 1
  // Feb, 3 Feb, 2 Mar, which is in order. Month first gives 2 Jan, 2 Mar, 3 Feb, which is out of
  // order, so day first must win without a question.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Outcome(c.file), c.rows);
  }
}

// Both rows fall on 03/04/2024, so no order test can settle the format. The preview shows day
// first, and the question stays open.
TEST_F(Detection, DatesTheFileCannotTellAreAskedAndAnsweredEitherWay) {
  const QByteArray file = "Date,Description,Amount\n03/04/2024,A,-1.00\n03/04/2024,B,-2.00\n";
  EXPECT_EQ(Outcome(file), "2024-04-03 -1.00 A; 2024-04-03 -2.00 B (asks which way round the dates are)");
  // Each answer on an account of its own: an account remembers the mapping
  // its last import used, the answer included.
  for (const DateOrder answer : {DateOrder::DayFirst, DateOrder::MonthFirst}) {
    // Each answer uses a separate account because the mapping saved by the first import would
    // otherwise read the second file without asking.
    const QString account = answer == DateOrder::DayFirst ? "Current" : "Savings";
    auto f = Form(account);
    ASSERT_TRUE(f->LoadBytes(file, "bank.csv").ok);
    f->Review();
    ASSERT_TRUE(f->AsksDateOrder());
    EXPECT_EQ(f->DateOrderQuestion(),
              "Every date of the file reads both day first and month first: is 03/04/2024 the 3 April 2024 (day first) "
              "or the 4 March 2024 (month first)?");
    // The count of posted rows is taken before the refused import, to prove that the refusal wrote
    // nothing.
    const size_t posted = Rows().size();
    const ImportOutcome refused = f->Import();
    EXPECT_FALSE(refused.posted);
    EXPECT_TRUE(refused.error.contains("day first or month first")) << refused.error.toStdString();
    EXPECT_EQ(Rows().size(), posted);
    f->AnswerDateOrder(answer);
    EXPECT_FALSE(f->AsksDateOrder());
    const QString day = answer == DateOrder::DayFirst ? "2024-04-03" : "2024-03-04";
    EXPECT_EQ(ToPost(*f), day + " -1.00 A; " + day + " -2.00 B");
    ASSERT_TRUE(f->Import().posted);
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Ymd(Rows().back().tranDate), day);
    // The account's next file of the same bank reads the dates the same way.
    auto next = Form(account);
    ASSERT_TRUE(next->LoadBytes("Date,Description,Amount\n05/06/2024,C,-1.00\n", "bank.csv").ok);
    next->Review();
    EXPECT_FALSE(next->AsksDateOrder());
    EXPECT_EQ(Ymd(next->Rows()[0].date), answer == DateOrder::DayFirst ? "2024-06-05" : "2024-05-06");
  }
}

TEST_F(Detection, UnsignedAmountsOfACardAreAskedAndAnsweredEitherWay) {
  const QByteArray file = "Date,Description,Amount\n2024-03-01,Shop,12.50\n2024-03-02,Refund,3.00\n";
  // A current account's unsigned amounts are money in, as they read.
  auto current = Form();
  ASSERT_TRUE(current->LoadBytes(file, "bank.csv").ok);
  EXPECT_FALSE(current->AsksDirection());
  for (const Direction answer : {Direction::MoneyOut, Direction::MoneyIn}) {
    auto f = Form("Visa");
    ASSERT_TRUE(f->LoadBytes(file, "card.csv").ok);
    f->Review();
    ASSERT_TRUE(f->AsksDirection());
    EXPECT_TRUE(f->DirectionQuestion().contains("cannot be told"));
    EXPECT_FALSE(f->Import().posted);
    f->AnswerDirection(answer);
    EXPECT_FALSE(f->AsksDirection());
    EXPECT_EQ(ToPost(*f), answer == Direction::MoneyOut ? "2024-03-01 -12.50 Shop; 2024-03-02 -3.00 Refund"
                                                        : "2024-03-01 12.50 Shop; 2024-03-02 3.00 Refund");
    // The two unsigned amounts add to 12.50 + 3.00 = 15.50. The Visa balance must move by -15.50
    // or by +15.50, depending on the answer.
    const Money before = Balance("Visa");
    ASSERT_TRUE(f->Import().posted);
    EXPECT_EQ(Balance("Visa") - before, answer == Direction::MoneyOut ? Units(-15.5) : Units(15.5));
  }
}

TEST_F(Detection, NoticesAndFarDatesWaitForTheUsersTick) {
  const QByteArray file =
      "Date,Description,Amount\n2024-03-01,Shop,-5.00\n2024-03-02,Card renewed,0.00\n2215-03-03,Flipped year,-7.00\n"
      "2024-03-04,Pay,10.00\n2027-06-01,Next year,-1.00\n";
  auto f = Reviewed(file);
  // Row 1 is a zero-amount notice, row 2 lies more than a year from the rest, and row 4 is dated
  // after today. All three start as "n" with a reason.
  EXPECT_EQ(Verdicts(*f), QStringList({"y", "n", "n", "y", "n"}));
  EXPECT_TRUE(f->Rows()[1].reason.startsWith("amount 0.00: a notice")) << f->Rows()[1].reason.toStdString();
  EXPECT_TRUE(f->Rows()[2].reason.contains("more than a year")) << f->Rows()[2].reason.toStdString();
  EXPECT_TRUE(f->Rows()[4].reason.contains("after today")) << f->Rows()[4].reason.toStdString();
  // Ticking row 4 posts it. Row 1 and row 2 stay unposted, so three rows reach the account.
  f->SetVerdict(4, "y");  // the user ticks the row dated next year
  ASSERT_TRUE(f->Import().posted);
  // Current starts at 100, so 100 - 5 + 10 - 1 = 104 after the Shop, Pay and ticked Next year
  // rows.
  EXPECT_EQ(Balance("Current"), Units(100 - 5 + 10 - 1));
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(Detection, FarFromTheRestNeedsAGapOfOverAYear) {
  // Rows a year and a day apart are no outliers in a long history.
  auto f = Reviewed("Date,Description,Amount\n2022-01-01,A,-1.00\n2023-01-01,B,-1.00\n2024-01-01,C,-1.00\n");
  EXPECT_EQ(Verdicts(*f), QStringList({"y", "y", "y"}));
  // From 2022-01-02 to 2023-01-04 is 367 days, which is over a year, so C is held back as far from
  // the rest.
  auto g = Reviewed("Date,Description,Amount\n2022-01-01,A,-1.00\n2022-01-02,B,-1.00\n2023-01-04,C,-1.00\n");
  EXPECT_EQ(Verdicts(*g), QStringList({"y", "y", "n"}));
}

}  // namespace

}  // namespace import_detection_test
