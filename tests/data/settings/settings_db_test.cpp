// The settings store: keys without regard to case, each set writing only its
// own field, absent keys reading as the empty value of the field.
#include <gtest/gtest.h>

#include <functional>

#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"

namespace settings_settings_db_test {

using namespace lark;

namespace {

// Each test gets its own fixture::DataSet, bound in SetUp before the test body runs.
struct SettingsTest : ::testing::Test {
  fixture::DataSet ds;
  void SetUp() override { ds.Bind(); }
};

TEST_F(SettingsTest, ReadsAndWritesAsTheTableOfCasesSays) {
  data::TDM& dm = *ds.dm;
  const TDateTime day = *EncodeDate(2025, 3, 14);
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<void()> check;
  };
  // The cases run in order against one store, so later cases see the keys that earlier ones wrote;
  // the first case writes nothing.
  const std::vector<Case> cases = {
      {"absent keys read as the empty value of their field", [&] {},
       [&] {
         EXPECT_FALSE(settingsDB::KeyExists(dm, "nosuchkey"));
         EXPECT_EQ(settingsDB::GetText(dm, "nosuchkey"), "");
         // An absent date reads as 1 January 1900.
         EXPECT_EQ(settingsDB::GetDate(dm, "nosuchkey"), *EncodeDate(1900, 1, 1));
         EXPECT_FALSE(settingsDB::GetBool(dm, "nosuchkey"));
         EXPECT_EQ(settingsDB::GetInt(dm, "nosuchkey"), 0);
         // Reading an absent key must not add a row for it.
         EXPECT_FALSE(settingsDB::KeyExists(dm, "nosuchkey"));  // reading creates nothing
       }},
      {"a key written in one case is found in another", [&] { settingsDB::SetInt(dm, "penddays", 14); },
       [&] {
         EXPECT_EQ(settingsDB::GetInt(dm, "PendDays"), 14);
         EXPECT_TRUE(settingsDB::KeyExists(dm, "PENDDAYS"));
       }},
      {"Security and security are one key",
       [&] {
         settingsDB::SetBool(dm, "security", true);
         settingsDB::SetBool(dm, "Security", false);
       },
       [&] { EXPECT_FALSE(settingsDB::GetBool(dm, "security")); }},
      {"text over an integer keeps the integer",
       [&] {
         // Writing text leaves the integer field alone, so the one key then holds both 42 and
         // "forty-two".
         settingsDB::SetInt(dm, "mixed", 42);
         settingsDB::SetText(dm, "Mixed", "forty-two");
       },
       [&] {
         EXPECT_EQ(settingsDB::GetInt(dm, "mixed"), 42);
         EXPECT_EQ(settingsDB::GetText(dm, "mixed"), "forty-two");
       }},
      {"text read as a number is 0", [&] { settingsDB::SetText(dm, "words", "17"); },
       [&] { EXPECT_EQ(settingsDB::GetInt(dm, "words"), 0); }},
      {"dates and flags keep their own fields",
       [&] {
         // The date and the flag share the "LastArch" row but keep separate fields, and its text
         // field stays empty.
         settingsDB::SetDate(dm, "LastArch", day);
         settingsDB::SetBool(dm, "lastarch", true);
       },
       [&] {
         EXPECT_EQ(settingsDB::GetDate(dm, "LastArch"), day);
         EXPECT_TRUE(settingsDB::GetBool(dm, "LastArch"));
         EXPECT_EQ(settingsDB::GetText(dm, "LastArch"), "");
       }},
      {"a second write edits the row", [&] { settingsDB::SetText(dm, "defaultac", "Visa"); },
       [&] {
         // This write runs in check, after write has created the row, so it must edit that row
         // rather than add another.
         settingsDB::SetText(dm, "DEFAULTAC", "Amex");
         EXPECT_EQ(settingsDB::GetText(dm, "defaultac"), "Amex");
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
  // Writes that differ only in case, such as security and Security, or defaultac and DEFAULTAC,
  // each count as one row.
  EXPECT_EQ(t.RecordCount(), 8);
  t.Close();
}

// The store opens and closes TSystem itself when no caller holds it, and leaves the table open
// when a caller already has it open.
TEST_F(SettingsTest, EveryCallSeesEarlierWritesAndLeavesTheTableClosed) {
  data::TDM& dm = *ds.dm;
  engine::TTblTable& t = ds.dm->Table("TSystem");
  settingsDB::SetText(dm, "Software", "Bank");
  EXPECT_FALSE(t.Active());
  t.Open();
  t.SetIndexName("KeyIndex");
  // A window holding TSystem open is not disturbed by the store.
  settingsDB::SetText(dm, "Software", "Other");
  EXPECT_TRUE(t.Active());
  // After Refresh, the caller's own cursor, still on KeyIndex, reads the value the store wrote
  // while it was held open.
  t.Refresh();
  ASSERT_TRUE(t.Locate("Key", engine::TTblValue("Software")));
  EXPECT_EQ(t.FieldByName("Data").AsString(), "Other");
  t.Close();
}

}  // namespace

}  // namespace settings_settings_db_test
