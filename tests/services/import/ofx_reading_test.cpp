// OFX and QFX statements of our own through libofx.
#include <gtest/gtest.h>

#include "services/src/import/ofx_reader.h"
#include "tests/services/import/ofx_fixtures.h"

namespace import_ofx_reading_test {

using namespace lark;
using namespace lark::services;

namespace {

TEST(OfxReading, Version1Statement) {
  // Rows keep file order. The -12.50 in the file is expected as raw -125000, so a raw unit is a
  // ten-thousandth, and -7.25 below is likewise -72500.
  const OfxReading r = ReadOfx(fixture::OfxV1Sample());
  ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
  ASSERT_EQ(r.accounts.size(), 1u);
  EXPECT_EQ(r.accounts[0].id, "12345");
  const ImportRows& rows = r.accounts[0].rows;
  ASSERT_EQ(rows.size(), 3u);
  // The day as the bank wrote it, whatever the zone.
  EXPECT_EQ(DecodeDate(rows[0].date), (CivilDate{2020, 5, 2}));
  EXPECT_EQ(rows[0].amount, Money::FromRaw(-125000));
  EXPECT_EQ(rows[0].details, "TESCO STORES");
  EXPECT_EQ(rows[0].bankId, "A1");
  EXPECT_EQ(rows[1].amount, Money::FromUnits(1000));
  EXPECT_EQ(rows[2].verdict, "Error");  // 31 February
}

// Both statements come back as accounts, in file order, each with its one row and its own FITID.
TEST(OfxReading, Version2WithTwoAccounts) {
  const OfxReading r = ReadOfx(fixture::QfxV2TwoAccounts());
  ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
  ASSERT_EQ(r.accounts.size(), 2u);
  EXPECT_EQ(r.accounts[0].id, "111");
  EXPECT_EQ(r.accounts[1].id, "222");
  ASSERT_EQ(r.accounts[0].rows.size(), 1u);
  ASSERT_EQ(r.accounts[1].rows.size(), 1u);
  EXPECT_EQ(r.accounts[0].rows[0].amount, Money::FromRaw(-72500));
  EXPECT_EQ(r.accounts[1].rows[0].bankId, "Y1");
  EXPECT_EQ(DecodeDate(r.accounts[1].rows[0].date), (CivilDate{2020, 5, 10}));
}

// Three inputs are refused: an investment statement, whose refusal names "investment"; text that
// is no OFX; and an OFX with a sign-on only and no statement.
TEST(OfxReading, RefusesWhatIsNoStatement) {
  EXPECT_TRUE(ReadOfx(fixture::OfxInvestment()).refusal.contains("investment"));
  EXPECT_FALSE(ReadOfx("just some text").refusal.isEmpty());
  EXPECT_FALSE(ReadOfx("OFXHEADER:100\r\n\r\n<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>").refusal.isEmpty());
}

}  // namespace

}  // namespace import_ofx_reading_test
