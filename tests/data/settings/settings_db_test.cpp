// The settings store: keys without regard to case, each set writing only its
// own field, absent keys reading as the empty value of the field.
#include <gtest/gtest.h>

#include <functional>

#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"

using namespace lark;

namespace {

struct SettingsTest : ::testing::Test {
  fixture::DataSet ds;
  void SetUp() override { ds.Bind(); }
};

TEST_F(SettingsTest, ReadsAndWritesAsTheTableOfCasesSays) {
  const TDateTime day = *EncodeDate(2025, 3, 14);
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"absent keys read as the empty value of their field", [] {},
       [] {
         EXPECT_FALSE(settingsDB::KeyExists("nosuchkey"));
         EXPECT_EQ(settingsDB::GetText("nosuchkey"), "");
         EXPECT_EQ(settingsDB::GetDate("nosuchkey"), *EncodeDate(1900, 1, 1));
         EXPECT_FALSE(settingsDB::GetBool("nosuchkey"));
         EXPECT_EQ(settingsDB::GetInt("nosuchkey"), 0);
         EXPECT_FALSE(settingsDB::KeyExists("nosuchkey"));  // reading creates nothing
       }},
      {"a key written in one case is found in another", [] { settingsDB::SetInt("penddays", 14); },
       [] {
         EXPECT_EQ(settingsDB::GetInt("PendDays"), 14);
         EXPECT_TRUE(settingsDB::KeyExists("PENDDAYS"));
       }},
      {"Security and security are one key",
       [] {
         settingsDB::SetBool("security", true);
         settingsDB::SetBool("Security", false);
       },
       [] { EXPECT_FALSE(settingsDB::GetBool("security")); }},
      {"text over an integer keeps the integer",
       [] {
         settingsDB::SetInt("mixed", 42);
         settingsDB::SetText("Mixed", "forty-two");
       },
       [] {
         EXPECT_EQ(settingsDB::GetInt("mixed"), 42);
         EXPECT_EQ(settingsDB::GetText("mixed"), "forty-two");
       }},
      {"text read as a number is 0", [] { settingsDB::SetText("words", "17"); },
       [] { EXPECT_EQ(settingsDB::GetInt("words"), 0); }},
      {"dates and flags keep their own fields",
       [=] {
         settingsDB::SetDate("LastArch", day);
         settingsDB::SetBool("lastarch", true);
       },
       [=] {
         EXPECT_EQ(settingsDB::GetDate("LastArch"), day);
         EXPECT_TRUE(settingsDB::GetBool("LastArch"));
         EXPECT_EQ(settingsDB::GetText("LastArch"), "");
       }},
      {"a second write edits the row", [] { settingsDB::SetText("defaultac", "Visa"); },
       [] {
         settingsDB::SetText("DEFAULTAC", "Amex");
         EXPECT_EQ(settingsDB::GetText("defaultac"), "Amex");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    c.check();
  }
  // One row per key: Version and the keys written above.
  engine::TTblTable& t = ds.dm->Table("TSystem");
  t.Open();
  EXPECT_EQ(t.RecordCount(), 8);
  t.Close();
}

TEST_F(SettingsTest, EveryCallSeesEarlierWritesAndLeavesTheTableClosed) {
  engine::TTblTable& t = ds.dm->Table("TSystem");
  settingsDB::SetText("Software", "Bank");
  EXPECT_FALSE(t.Active());
  t.Open();
  t.SetIndexName("KeyIndex");
  // A window holding TSystem open is not disturbed by the store.
  settingsDB::SetText("Software", "Other");
  EXPECT_TRUE(t.Active());
  t.Refresh();
  ASSERT_TRUE(t.Locate("Key", engine::TTblValue("Software")));
  EXPECT_EQ(t.FieldByName("Data").AsString(), "Other");
  t.Close();
}

}  // namespace
