// The rules of the preferences window on a new data set: the lists offered,
// stored defaults shown only on an exact match, the three options made
// explicit on opening, saving, and the editing of a short code.
#include <gtest/gtest.h>

#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/schema_catalogue.h"
#include "data/src/settings_db.h"
#include "data/src/short_code_table.h"
#include "shell/src/preferences/user_defaults.h"
#include "tests/data/data_fixture.h"

namespace preferences_user_defaults_test {

using namespace lark;
using shell::Preferences;
using shell::UserDefaults;

namespace {

// dm is bound as a member is initialised, so each test starts on a new data set; today is taken
// once so every UserDefaults in a test sees the same date.
struct UserDefaultsTest : ::testing::Test {
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  TDateTime today = data::Today();
};

QStringList Sorted(QStringList l) {
  l.sort();  // where "[none]" sorts depends on the locale
  return l;
}

TEST_F(UserDefaultsTest, ListsAndTheOptionsMadeExplicit) {
  // On a new data set the three option keys are absent, so the checks further down prove that
  // constructing UserDefaults writes them.
  for (const char* k : {"overdrawn", "simwarn", "security"}) ASSERT_FALSE(settingsDB::KeyExists(dm, k));
  // "Boat" belongs to another financial year, so leaving it out of the expected cost codes shows
  // that only the current year's codes are offered.
  data::CostCodeYear other;
  other.name = "Boat";
  other.finYear = "1999/2000";
  data::AppendCostCodeYear(dm, other);

  UserDefaults u(dm, nullptr, today);
  EXPECT_EQ(u.Lists().accounts, QStringList{"Sample Account"});
  // "[none]" is offered in addition to the year's real cost codes.
  EXPECT_EQ(Sorted(u.Lists().costCodes), (QStringList{"Car", "House", "Medical", "[none]"}));
  EXPECT_EQ(u.Lists().depositTypes,
            (QStringList{"Direct Credit", "Interest - Cred", "Paid In", "Refund", "Transfer In"}));
  EXPECT_EQ(u.Lists().withdrawTypes.size(), 9);
  EXPECT_EQ(u.Lists().currencies, (QStringList{"Euro", "UK Pound", "US Dollar", "AU Dollar"}));
  const Preferences& p = u.Stored();
  EXPECT_EQ(p.account, "");
  EXPECT_EQ(p.costCode, "[none]");
  EXPECT_EQ(p.currency, "");
  // With nothing stored, the three options come out true and the pending days come out as 7.
  EXPECT_TRUE(p.warnOverdrawn && p.similarWarnings && p.security);
  EXPECT_EQ(p.pendDays, 7);
  // Constructing UserDefaults wrote each option key as true.
  for (const char* k : {"overdrawn", "simwarn", "security"}) {
    EXPECT_TRUE(settingsDB::KeyExists(dm, k)) << k;
    EXPECT_TRUE(settingsDB::GetBool(dm, k)) << k;
  }
  // The other keys, by contrast, are still absent after opening.
  for (const char* k : {"penddays", "defaultac", "defaultcc"}) EXPECT_FALSE(settingsDB::KeyExists(dm, k)) << k;

  // A year without cost codes offers only "[none]".
  EXPECT_EQ(UserDefaults(dm, nullptr, today + 800).Lists().costCodes, QStringList{"[none]"});
}

TEST_F(UserDefaultsTest, StoredDefaultsAreShownOnlyOnAnExactMatch) {
  settingsDB::SetText(dm, "defaultac", "sample account");  // other case: not shown
  settingsDB::SetText(dm, "defaultcc", "House");
  settingsDB::SetText(dm, "defaultin", "Refund");
  // This withdrawal type is not in the list, so it is shown as an empty string.
  settingsDB::SetText(dm, "defaultout", "Nothing Like It");
  settingsDB::SetText(dm, "defaultcur", "US Dollar");
  // The key is written with a capital S, yet security reads false, so the key lookup ignores case
  // even though the stored values must match exactly.
  settingsDB::SetBool(dm, "Security", false);
  settingsDB::SetInt(dm, "penddays", 21);
  UserDefaults u(dm, nullptr, today);
  const Preferences& p = u.Stored();
  EXPECT_EQ(p.account, "");
  EXPECT_EQ(p.costCode, "House");
  EXPECT_EQ(p.depositType, "Refund");
  EXPECT_EQ(p.withdrawType, "");
  EXPECT_EQ(p.currency, "US Dollar");
  EXPECT_FALSE(p.security);
  EXPECT_EQ(p.pendDays, 21);

  settingsDB::SetText(dm, "defaultcc", "Gone");  // a cost code no longer there
  // An unmatched cost code falls back to "[none]", whereas an unmatched account comes out empty.
  EXPECT_EQ(UserDefaults(dm, nullptr, today).Stored().costCode, "[none]");
}

TEST_F(UserDefaultsTest, SavingStoresEveryValue) {
  UserDefaults u(dm, nullptr, today);
  // The currency is left empty and the overdrawn option is left untouched, and the checks after
  // Save show how each is stored.
  Preferences p;
  p.account = "Sample Account";
  p.costCode = "Car";
  p.depositType = "Paid In";
  p.withdrawType = "Cheque";
  p.similarWarnings = false;
  p.pendDays = 28;
  // Save returns the message text that the dialog shows in its Info box.
  EXPECT_EQ(u.Save(p), "Defaults Saved Successfully");
  EXPECT_EQ(settingsDB::GetText(dm, "defaultac"), "Sample Account");
  EXPECT_EQ(settingsDB::GetText(dm, "defaultcc"), "Car");
  EXPECT_EQ(settingsDB::GetText(dm, "defaultin"), "Paid In");
  EXPECT_EQ(settingsDB::GetText(dm, "defaultout"), "Cheque");
  // An empty currency is still written, as an empty string.
  EXPECT_TRUE(settingsDB::KeyExists(dm, "defaultcur"));
  EXPECT_EQ(settingsDB::GetText(dm, "defaultcur"), "");  // nothing selected
  EXPECT_FALSE(settingsDB::GetBool(dm, "simwarn"));
  EXPECT_TRUE(settingsDB::GetBool(dm, "overdrawn"));
  EXPECT_EQ(settingsDB::GetInt(dm, "penddays"), 28);
  // "Cheque" is a listed withdrawal type, so reopening shows the saved value.
  EXPECT_EQ(UserDefaults(dm, nullptr, today).Stored().withdrawType, "Cheque");
}

TEST_F(UserDefaultsTest, AShortCodeEditedReachesTheTableAndTheCache) {
  data::Tdc dc;
  // The working tables in dc receive the edited short code through their cache.
  data::CreateWorkingTables(dm, dc);
  {
    UserDefaults u(dm, &dc, today);
    engine::TTblTable& codes = u.OpenShortCodes();
    EXPECT_EQ(codes.RecordCount(), 26);
    // First then Next moves the cursor onto the second record, which is "#B".
    codes.First();
    codes.Next();
    EXPECT_EQ(u.CurrentShortCode().code, "#B");
    // The details are saved with their surrounding spaces trimmed, as the cache check below shows.
    u.SaveShortCode({"#B", "  Groceries  "});
    u.CloseShortCodes();
  }
  // CloseShortCodes leaves the short-code table inactive.
  EXPECT_FALSE(dm.Table(data::fastdetails::kObject).Active());
  engine::TTblTable& cache = dc.Table(data::fastdetails::kCache);
  cache.Open();
  ASSERT_TRUE(cache.Locate(data::fastdetails::kFastCode, engine::TTblValue("#B")));
  EXPECT_EQ(cache.FieldByName(data::fastdetails::kDetails).AsString(), "Groceries");
  ASSERT_TRUE(cache.Locate(data::fastdetails::kFastCode, engine::TTblValue("#C")));
  // "#C" was never edited, so its details stay null.
  EXPECT_TRUE(cache.FieldByName(data::fastdetails::kDetails).IsNull());
  cache.Close();
  data::DropWorkingTables(dc);
}

}  // namespace

}  // namespace preferences_user_defaults_test
