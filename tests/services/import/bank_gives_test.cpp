// Nothing the bank gives is lost without the user seeing it: the memo and
// the category are kept, a file in another currency waits for the user's
// word, the statement's own balance is compared; and duplicates are looked
// for in the archive too, within exactly three days.
#include <gtest/gtest.h>

#include "data/src/archive_tables.h"
#include "data/src/table_handle.h"
#include "tests/services/import/import_fixture.h"
#include "tests/services/import/ofx_fixtures.h"

namespace import_bank_gives_test {

using namespace lark;
using namespace lark::services;
using fixture::Units;

namespace {

struct BankGives : fixture::ImportData, ::testing::Test {};

TEST_F(BankGives, MemoAndCategoryAreKept) {
  auto q = Reviewed("!Type:Bank\nD6/1/20\nT-5.00\nPCorner Shop\nMMilk and bread\nLFood\n^\n"
                    "D6/2/20\nT-9.00\nPRail\nMSeason ticket\nLTravel\n^\n",
                    "a.qif");
  ASSERT_EQ(q->Rows().size(), 2u);
  EXPECT_EQ(q->Rows()[0].memo, "Milk and bread");
  EXPECT_EQ(q->Rows()[0].category, "Food");
  EXPECT_EQ(q->Rows()[0].costCode, "Food");  // a cost code of that name exists
  EXPECT_EQ(q->Rows()[1].category, "Travel");
  EXPECT_EQ(q->Rows()[1].costCode, "[none]");  // shown for the user to choose
  ASSERT_TRUE(q->Import().posted);
  EXPECT_EQ(Rows()[0].details, "Corner Shop - Milk and bread");
  EXPECT_EQ(Rows()[0].costCode, "Food");

  auto o = Reviewed(fixture::QfxV2TwoAccounts(), "a.qfx");
  EXPECT_EQ(o->Rows()[0].details, "SHOP");
  EXPECT_EQ(o->Rows()[0].memo, "CARD 1234");
}

TEST_F(BankGives, PostedDetailsKeepTheFieldsWidth) {
  auto q = Reviewed("!Type:Bank\nD6/1/20\nT-5.00\nPA payee of thirty characters..\nMand a memo that runs on\n^\n",
                    "a.qif");
  ASSERT_TRUE(q->Import().posted);
  EXPECT_EQ(Rows()[0].details, QString("A payee of thirty characters.. - and a memo that runs on").left(45).trimmed());
}

TEST_F(BankGives, AnotherCurrencyWaitsForTheUsersWord) {
  // The account is kept in the pound (the locale's currency); the file in dollars.
  auto f = Reviewed(fixture::QfxV2TwoAccounts(), "a.qfx");
  EXPECT_EQ(f->CurrencyMismatch(),
            "The file's amounts are in USD, but the account Current is kept in GBP: import them only if that is right");
  const ImportOutcome refused = f->Import();
  EXPECT_FALSE(refused.posted);
  EXPECT_TRUE(refused.error.contains("USD") && refused.error.contains("GBP")) << refused.error.toStdString();
  EXPECT_TRUE(Rows().empty());
  f->ConfirmCurrency();
  EXPECT_TRUE(f->Import().posted);
  EXPECT_EQ(Rows().size(), 1u);
  // A dollar account takes it without a word.
  AddForeign("Dollars", 3, "US Dollar");
  auto g = Form("Dollars");
  ASSERT_TRUE(g->LoadBytes(fixture::QfxV2TwoAccounts(), "a.qfx").ok);
  g->Review();
  EXPECT_EQ(g->CurrencyMismatch(), "");
  // A CSV currency column says the same.
  auto h = Reviewed("Date,Description,Amount,Currency\n2024-03-01,A,-1.00,EUR\n2024-03-02,B,-2.00,EUR\n");
  EXPECT_TRUE(h->CurrencyMismatch().contains("in EUR")) << h->CurrencyMismatch().toStdString();
}

TEST_F(BankGives, TheStatementsBalanceIsCompared) {
  // OFX LEDGERBAL 100.00; the account holds 100.00 and the rows add 987.50.
  auto f = Reviewed(fixture::OfxV1Sample(), "a.ofx");
  EXPECT_EQ(f->BalanceCheck(),
            "after this import the account's balance will be 1087.50; the bank's statement says 100.00 (they differ "
            "by -987.50)");
  EXPECT_TRUE(f->BalanceDiffers());
  // A CSV balance column, newest first: the balance after the newest row.
  auto g = Reviewed("Date,Description,Amount,Balance\n2024-03-02,B,10.00,105.00\n2024-03-01,A,-5.00,95.00\n");
  EXPECT_EQ(g->BalanceCheck(), "after this import the account's balance will be 105.00; the bank's statement says 105.00");
  EXPECT_FALSE(g->BalanceDiffers());
  // Skipping a row moves the figure the review shows.
  g->SetVerdict(0, "n");
  EXPECT_TRUE(g->BalanceDiffers());
  // A file without a balance says nothing.
  EXPECT_EQ(Reviewed("Date,Description,Amount\n2024-03-01,A,-5.00\n2024-03-02,B,1.00\n")->BalanceCheck(), "");
}

TEST_F(BankGives, DuplicatesWithinThreeDaysOfAnAccountRowNotFour) {
  ASSERT_TRUE(Reviewed("Date,Description,Amount\n2020-05-10,CARD FEE,-1.00\n2020-05-11,OTHER,-2.00\n")->Import().posted);
  const struct {
    const char* date;
    const char* verdict;
  } cases[] = {{"2020-05-13", "n"}, {"2020-05-14", "y"}, {"2020-05-07", "n"}, {"2020-05-06", "y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    auto f = Reviewed(QByteArray("Date,Description,Amount\n") + c.date + ",CARD FEE,-1.00\n" + c.date +
                      ",THIRD,-3.00\n");
    EXPECT_EQ(f->Rows()[0].verdict, c.verdict) << f->Rows()[0].reason.toStdString();
  }
}

TEST_F(BankGives, DuplicatesOfArchivedTransactions) {
  {
    data::TableHandle t(dm, data::archtransact::kObject);
    t->Open();
    t->Append();
    t->FieldByName(data::archtransact::kAcCode).SetAsInteger(1);
    t->FieldByName(data::archtransact::kTranDate).SetAsDateTime(fixture::Day(2019, 3, 1));
    t->FieldByName(data::archtransact::kDetails).SetAsString("OLD RENT");
    t->FieldByName(data::archtransact::kAcIn).SetAsMoney(Money());
    t->FieldByName(data::archtransact::kAcOut).SetAsMoney(Units(500));
    t->Post();
  }
  auto f = Reviewed("Date,Description,Amount\n2019-03-01,OLD RENT,-500.00\n2019-03-02,NEW,-1.00\n");
  EXPECT_EQ(Verdicts(*f), QStringList({"n", "y"}));
  EXPECT_TRUE(f->Rows()[0].reason.startsWith("already in the account's archive")) << f->Rows()[0].reason.toStdString();
}

}  // namespace

}  // namespace import_bank_gives_test
