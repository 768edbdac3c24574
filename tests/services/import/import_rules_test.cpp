// The rules of the import window over a data set: posting in one batch,
// duplicates, cost codes, the remembered mapping, refusals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/src/transaction_table.h"
#include "tests/services/import/import_fixture.h"
#include "tests/services/import/ofx_fixtures.h"

namespace import_import_rules_test {

using namespace lark;
using namespace lark::services;
using fixture::Units;

namespace {

const QByteArray kStatement =
    "Date,Description,Amount\n"
    "01/05/2020,TESCO STORES 123,-12.50\n"
    "02/05/2020,SALARY,1000.00\n"
    "03/05/2020,CARD FEE,-1.00\n"
    "03/05/2020,CARD FEE,-1.00\n"
    "31/04/2020,NO SUCH DAY,-5.00\n";

// Each test gets a fresh ImportData. "Current" starts at 100 with no transactions, and "Food" is a
// cost code only in 2020/2021.
struct ImportRules : fixture::ImportData, ::testing::Test {};

// The error row is left out of the batch, so 4 of the 5 rows post. A debit posts as a positive
// acOut (12.5) and a credit as acIn. A row with no chosen cost code carries "[none]".
TEST_F(ImportRules, PostsEveryYesRowAsImportedInOneGo) {
  auto f = Reviewed(kStatement);
  EXPECT_EQ(Verdicts(*f), QStringList({"y", "y", "y", "y", "Error"}));
  EXPECT_TRUE(f->Rows()[4].reason.contains("no calendar date"));
  const ImportOutcome out = f->Import();
  ASSERT_TRUE(out.posted) << out.error.toStdString();
  EXPECT_EQ(out.count, 4);
  EXPECT_EQ(Balance("Current"), Units(100 - 12.5 + 1000 - 2));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].tranType, "Imported");
  EXPECT_EQ(rows[0].acOut, Units(12.5));
  EXPECT_EQ(rows[0].tranDate, fixture::Day(2020, 5, 1));
  EXPECT_EQ(rows[1].acIn, Units(1000));
  EXPECT_EQ(rows[0].costCode, "[none]");
}

// On the second load every readable row matches a posted transaction, so all four turn "n" and the
// reason names the matched details. The import still counts as posted, with a count of 0, and the
// balance does not change.
TEST_F(ImportRules, TheSameFileTwicePostsNothingTheSecondTime) {
  ASSERT_TRUE(Reviewed(kStatement)->Import().posted);
  const Money after = Balance("Current");
  auto again = Reviewed(kStatement);
  EXPECT_EQ(Verdicts(*again), QStringList({"n", "n", "n", "n", "Error"}));
  EXPECT_TRUE(again->Rows()[0].reason.contains("TESCO STORES 123")) << again->Rows()[0].reason.toStdString();
  const ImportOutcome out = again->Import();
  EXPECT_TRUE(out.posted);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(Balance("Current"), after);
  EXPECT_EQ(Rows().size(), 4u);
}

// A posted transaction can stand for only one file row. The fee of the 4th is within 3 days of the
// 3rd, so it claims the first CARD FEE line (index 2). The second, equal line (index 3) stays "y".
TEST_F(ImportRules, EachTransactionMatchesOneRowAndEqualLinesAreKept) {
  // The account holds one card fee of the 4th; the file two of the 3rd.
  auto fee = Reviewed("Date,Description,Amount\n04/05/2020,CARD FEE,-1.00\n");
  fee->AnswerDateOrder(DateOrder::DayFirst);  // one date alone reads both ways
  ASSERT_TRUE(fee->Import().posted);
  auto f = Reviewed(kStatement);
  EXPECT_EQ(Verdicts(*f), QStringList({"y", "y", "n", "y", "Error"}));
  // Details that differ, or more than 3 days away, are no duplicate.
  auto g = Reviewed("Date,Description,Amount\n04/05/2020,RENT,-1.00\n10/05/2020,CARD FEE,-1.00\n");
  // RENT has different details from the posted fee. The CARD FEE of the 10th is 6 days after the
  // 4th. So neither row is a duplicate.
  EXPECT_EQ(Verdicts(*g), QStringList({"y", "y"}));
}

TEST_F(ImportRules, UserTicksADuplicateToPostIt) {
  ASSERT_TRUE(Reviewed(kStatement)->Import().posted);
  auto f = Reviewed(kStatement);
  // After the first import every row is "n". Ticking row 1 with "Y" is stored as "y", and the
  // error row refuses the change. The import then posts only that one row.
  f->SetVerdict(1, "Y");
  f->SetVerdict(4, "y");  // an error row stays one
  EXPECT_EQ(f->Rows()[1].verdict, "y");
  EXPECT_EQ(f->Rows()[4].verdict, "Error");
  EXPECT_EQ(f->Import().count, 1);
}

TEST_F(ImportRules, AFailureInTheMiddleLeavesNothingPosted) {
  auto f = Reviewed(kStatement);
  // The progress callback gets the number of rows done. Throwing when 2 are done aborts the batch
  // part way, and the exception's message ends up in out.error.
  const ImportOutcome out = f->Import([](int done, int) {
    if (done == 2) throw std::runtime_error("disk gone");
  });
  EXPECT_FALSE(out.posted);
  EXPECT_TRUE(out.error.contains("disk gone"));
  EXPECT_EQ(Balance("Current"), fixture::Units(100));
  EXPECT_TRUE(Rows().empty());
  // And the data set is whole for the next try.
  EXPECT_TRUE(f->Import().posted);
  EXPECT_EQ(Rows().size(), 4u);
}

// The first import sets "Food" on a shop row of 1 May 2020. In f, a row with the same details in
// another case gets "Food" back. A row with other details gets "[none]". The 2019 row also gets
// "[none]", because "Food" exists only in 2020/2021.
TEST_F(ImportRules, CostCodeFromTheLatestTransactionWithTheSameDetails) {
  auto first = Reviewed("Date,Description,Amount\n01/05/2020,TESCO STORES 123,-3.00\n");
  first->AnswerDateOrder(DateOrder::DayFirst);
  first->SetCostCode(0, "Food");
  ASSERT_TRUE(first->Import().posted);
  auto f = Reviewed("Date,Description,Amount\n20/05/2020,tesco stores 123,-9.00\n21/05/2020,OTHER,-9.00\n"
                    "01/05/2019,TESCO STORES 123,-4.00\n");
  EXPECT_EQ(f->Rows()[0].costCode, "Food");
  EXPECT_EQ(f->Rows()[1].costCode, "[none]");
  EXPECT_EQ(f->Rows()[2].costCode, "[none]");  // no "Food" in 2019/2020
  ASSERT_TRUE(f->Import().posted);
  EXPECT_EQ(Rows().back().costCode, "[none]");
  EXPECT_EQ(Rows()[1].costCode, "Food");
}

// The detected mapping puts details in column 2, and the user moves it to column 1. After that
// mapping is used in a posted import, a new load for "Current" reports a remembered mapping with
// detailsCol 1. "Savings" gets no remembered mapping.
TEST_F(ImportRules, TheMappingLastUsedIsOfferedAgain) {
  auto f = Reviewed("Date,Ref,Description,Amount\n01/05/2020,r1,SHOP,-1.00\n");
  CsvMapping m = f->Mapping();
  EXPECT_EQ(m.detailsCol, 2);
  m.detailsCol = 1;  // the user prefers the reference
  f->SetMapping(m);
  f->AnswerDateOrder(DateOrder::DayFirst);
  // The rows are reviewed again so that the changed mapping and the answered date order apply
  // before the import.
  f->Review();
  ASSERT_TRUE(f->Import().posted);
  auto g = Form();
  ASSERT_TRUE(g->LoadBytes("Date,Ref,Description,Amount\n02/05/2020,r2,SHOP,-1.00\n", "b.csv").ok);
  EXPECT_TRUE(g->MappingRemembered());
  EXPECT_EQ(g->Mapping().detailsCol, 1);
  // Another account has none.
  auto h = Form("Savings");
  ASSERT_TRUE(h->LoadBytes("Date,Ref,Description,Amount\n02/05/2020,r2,SHOP,-1.00\n", "b.csv").ok);
  EXPECT_FALSE(h->MappingRemembered());
}

// OFX rows are matched on the FITID of each transaction. Loading the same statement again under a
// .qfx name gives "n" for A1 and A2, and the reason names A1. A3 (31 February) stays an error.
TEST_F(ImportRules, OfxRowsAreKnownByTheBankId) {
  auto f = Reviewed(fixture::OfxV1Sample(), "statement.ofx");
  EXPECT_EQ(f->Format(), ImportFormat::Ofx);
  EXPECT_EQ(Verdicts(*f), QStringList({"y", "y", "Error"}));
  ASSERT_TRUE(f->Import().posted);
  auto again = Reviewed(fixture::OfxV1Sample(), "statement.qfx");
  EXPECT_EQ(Verdicts(*again), QStringList({"n", "n", "Error"}));
  EXPECT_TRUE(again->Rows()[0].reason.contains("bank id A1"));
}

// The file holds accounts 111 and 222, in that order. Choosing index 1 leaves only the 222 row of
// 42.00.
TEST_F(ImportRules, OfxWithSeveralAccountsLetsTheUserChoose) {
  auto f = Form();
  ASSERT_TRUE(f->LoadBytes(fixture::QfxV2TwoAccounts(), "two.qfx").ok);
  ASSERT_EQ(f->OfxAccounts().size(), 2);
  EXPECT_TRUE(f->OfxAccounts()[1].startsWith("222"));
  f->ChooseOfxAccount(1);
  f->Review();
  ASSERT_EQ(f->Rows().size(), 1u);
  EXPECT_EQ(f->Rows()[0].amount, Money::FromUnits(42));
}

// Each case is a load the form must refuse. The test needs only that the message contains the
// given text. A file of blank CRLF lines counts as empty, just like a file with no bytes.
TEST_F(ImportRules, RefusesWithAClearMessage) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char* name;
    const char* message;
  } cases[] = {
      {"empty", "", "a.csv", "The file is empty"},
      {"blank", "\r\n\r\n", "a.csv", "The file is empty"},
      {"investment OFX", fixture::OfxInvestment(), "a.ofx", "investment statement"},
      {"investment QIF", "!Type:Invst\nD1/2/20\nT1\n^\n", "a.qif", "investment transactions only"},
      {"QIF lists only", "!Type:Cat\nNFood\n^\n", "a.qif", "no bank transactions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = Form();
    const ImportLoad load = f->LoadBytes(c.bytes, c.name);
    EXPECT_FALSE(load.ok);
    EXPECT_TRUE(load.message.contains(c.message)) << load.message.toStdString();
  }
}

// The rows are 31 Dec 1999 (-10.00) and 5 Jan 2008 (+5). Sorting by date puts the 1999 shop row
// first. The balance is 100 - 10 + 5 = 95.
TEST_F(ImportRules, QifRowsPost) {
  auto f = Reviewed("!Type:Bank\nD12/31/99\nT-10.00\nPShop\n^\nD1/ 5'08\nT5\nPRefund\n^\n", "old.qif");
  EXPECT_EQ(f->Format(), ImportFormat::Qif);
  f->SortByDate(true);
  EXPECT_EQ(f->Rows()[0].details, "Shop");
  ASSERT_TRUE(f->Import().posted);
  EXPECT_EQ(Balance("Current"), fixture::Units(95));
}

// The output is a header plus one line per row: 6 lines for 5 rows. Dates are yyyy-mm-dd and
// amounts have two decimals. The error row's date field is empty, so its line begins with a comma.
TEST_F(ImportRules, RowsAsCsvForTheCommandLine) {
  auto f = Reviewed(kStatement);
  const QStringList lines = f->RowsAsCsv().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "date,amount,details,verdict,reason");
  EXPECT_EQ(lines[1], "2020-05-01,-12.50,TESCO STORES 123,y,");
  EXPECT_TRUE(lines[5].startsWith(",-5.00,NO SUCH DAY,Error,")) << lines[5].toStdString();
}

}  // namespace

}  // namespace import_import_rules_test
