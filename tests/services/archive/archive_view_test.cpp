// The archive views' rules: the filters, with texts that try to change what
// the filter does, the date boxes, the clipboard text, and the walk over
// the archived accounts.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"
#include "services/src/archive/archive_form.h"
#include "services/src/archive/archive_utils.h"
#include "services/src/archive/archive_view.h"
#include "services/src/archive/archive_view_accounts.h"
#include "tests/services/archive/archive_fixture.h"

namespace archive_archive_view_test {

using namespace lark;
using namespace lark::services;
using fixture::Day;

namespace {

constexpr TDateTime kToday = 47000;  // 4 September 2028: years 3 archive all below

// Archived rows of four accounts; each row's Details is its key.
struct Archived : fixture::ArchiveData {
  // 10 and 11 both begin with "sav" in different cases, 12 has a quote in its name, and one cost
  // code ends in a quote. Keys K0 to K6 follow the Post order, and the run at kToday moves all
  // seven rows.
  Archived() {
    Account(10, "Savings");
    Account(11, "SAVER'S");
    Account(12, "O'Brien");
    Account(13, "Current");
    Post({{10, Day(2020, 5, 1), 10, "Food"},    {10, Day(2020, 5, 2), 20, "Food"},
          {11, Day(2020, 5, 30), -5, "Fuel"},   {12, Day(2020, 5, 31), 7, "Food'"},
          {13, Day(2021, 1, 9), -8, "Fuel"},    {12, Day(2019, 12, 31), 3, "[none]"},
          {13, Day(2020, 5, 15), 1250, "Food"}});
    ArchiveUtils::SetArchiveYears(dm, 3);
    ArchiveRun(dm, kToday).Run();
  }
};

// Sorted, so the checks do not depend on the order the view shows.
std::vector<QString> Keys(ArchiveView& v) {
  std::vector<QString> keys;
  for (const data::ArchivedTransaction& r : v.Rows()) keys.push_back(r.details);
  std::sort(keys.begin(), keys.end());
  return keys;
}

struct FilterCase {
  const char* what;
  ArchiveFilter filter;
  std::vector<QString> keys;
};

ArchiveFilter ByAccount(const QString& text) {
  ArchiveFilter f;
  f.byAccount = true;
  f.account = text;
  return f;
}

ArchiveFilter ByCostCode(const QString& text) {
  ArchiveFilter f;
  f.byCostCode = true;
  f.costCode = text;
  return f;
}

// The texts built like query fragments expect no rows: each is matched literally as the start of a
// name or cost code, and none begins one. For the May dates, K0 (1 May) and K3 (31 May) fall
// outside, and K1, K2 and K6 remain.
TEST(ArchiveView, FiltersMatchTheStartOfTheTextInAnyCaseAndNoTextChangesTheFilter) {
  Archived a;
  ArchiveFilter may;
  may.byDates = true;
  may.from = Day(2020, 5, 1);
  may.to = Day(2020, 5, 31);
  ArchiveFilter mayOfSavers = may;
  mayOfSavers.byAccount = true;
  mayOfSavers.account = "sav";
  const FilterCase cases[] = {
      {"begins with, any case", ByAccount("sav"), {"K0", "K1", "K2"}},
      {"a quote in a name", ByAccount("O'Brien"), {"K3", "K5"}},
      {"quote and OR", ByAccount("x' OR 'a'='a"), {}},
      {"closing the text early", ByAccount("' OR AcName <> '"), {}},
      {"a second condition", ByAccount("Savings' OR TRANDATE > '1/1/1900"), {}},
      {"brackets and a comment", ByAccount("Savings') OR (1=1) --"), {}},
      {"cost code", ByCostCode("fuel"), {"K2", "K4"}},
      {"cost code with a quote", ByCostCode("Food'"), {"K3"}},
      {"cost code closing early", ByCostCode("' OR CostCode <> '"), {}},
      {"both ends of the dates excluded", may, {"K1", "K2", "K6"}},
      {"name and dates", mayOfSavers, {"K1", "K2"}},
  };
  ArchiveView v(a.dm, kToday);
  ASSERT_EQ(v.Rows().size(), 7u);
  for (const FilterCase& c : cases) {
    // ApplyFilter reports true when a box is ticked and the filter is applied.
    EXPECT_TRUE(v.ApplyFilter(c.filter)) << c.what;
    EXPECT_EQ(Keys(v), c.keys) << c.what;
  }
  // No box ticked: the filter shown stays.
  ArchiveFilter none;
  none.account = "Current";
  // With no box ticked it returns false, and the last filter applied (mayOfSavers: K1, K2) stays
  // shown.
  EXPECT_FALSE(v.ApplyFilter(none));
  EXPECT_EQ(Keys(v), (std::vector<QString>{"K1", "K2"}));
  v.ClearFilter();
  EXPECT_EQ(v.Rows().size(), 7u);
}

TEST(ArchiveView, ShowsDateOrderAndTheDateBoxesOpenAtTheArchiveAge) {
  Archived a;
  ArchiveUtils::SetArchiveYears(a.dm, 4);
  // With four years on 2028-02-29, DateTo is 2024-02-29. DateFrom is one year earlier, which falls
  // on 2023-02-28 because 2023 has no 29 February.
  ArchiveView v(a.dm, Day(2028, 2, 29) + 0.4);
  EXPECT_EQ(v.YearsText(), "Archive holds records over 4 years old");
  EXPECT_EQ(v.DateTo(), Day(2024, 2, 29));
  EXPECT_EQ(v.DateFrom(), Day(2023, 2, 28));
  std::vector<TDateTime> dates;
  ASSERT_EQ(v.Count(), 7);
  // Rows come in ascending date order, so K5 (2019-12-31) comes first.
  for (int i = 0; i < v.Count(); ++i) dates.push_back(v.Row(i).tranDate);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  EXPECT_EQ(dates.front(), Day(2019, 12, 31));
  EXPECT_EQ(v.Row(6).details, v.Rows().back().details);
}

TEST(ArchiveView, TheClipboardHoldsAHeaderAndALinePerRowShown) {
  Archived a;
  ArchiveView v(a.dm, kToday);
  ASSERT_TRUE(v.ApplyFilter(ByAccount("current")));
  // Only account 13 begins with "current". Its rows come in date order: K6 is a 1250 deposit with
  // cheque 6, and K4 an 8 withdrawal with cheque 4. The empty side shows as zero, and no newline
  // follows the last line.
  const QString expected = "Account Name\tDate\tTransaction\tCheque Num\tDetails\tCostcode\tIn\tOut\n"
                           "Current\t" + DateToShortText(Day(2020, 5, 15)) + "\tDeposit\t6\tK6\tFood\t" +
                           MoneyToFixed2Text(Money::FromUnits(1250)) + "\t" + MoneyToFixed2Text(Money()) + "\n"
                           "Current\t" + DateToShortText(Day(2021, 1, 9)) + "\tWithdrawal\t4\tK4\tFuel\t" +
                           MoneyToFixed2Text(Money()) + "\t" + MoneyToFixed2Text(Money::FromUnits(8));
  EXPECT_EQ(v.ClipboardText(), expected);
}

TEST(ArchiveAccountsView, WalksEveryArchivedAccountInCodeOrder) {
  fixture::ArchiveData d;
  // Added out of code order, so the view must sort by code.
  d.Account(21, "Gone second", true, Day(2001, 1, 1));
  d.Account(20, "Gone first", true, Day(2001, 1, 1));
  d.Account(22, "Gone third", true, Day(2001, 1, 1));
  // Before any run the archive holds no accounts.
  EXPECT_TRUE(ArchiveAccountsView(d.dm).Empty());
  ArchiveUtils::SetArchiveYears(d.dm, 5);
  ASSERT_TRUE(ArchiveRun(d.dm, Day(2025, 1, 1)).Run().Finished());
  ArchiveAccountsView v(d.dm);
  std::vector<QString> seen{v.Current().name};
  EXPECT_FALSE(v.CanGoBack());
  while (v.CanGoOn()) {
    v.Next();
    seen.push_back(v.Current().name);
  }
  EXPECT_EQ(seen, (std::vector<QString>{"Gone first", "Gone second", "Gone third"}));
  // Next on the last account stays at position 2.
  v.Next();
  EXPECT_EQ(v.Position(), 2);
  v.Previous();
  // The middle account can step both ways.
  EXPECT_TRUE(v.CanGoBack() && v.CanGoOn());
  EXPECT_EQ(v.Current().street, "1 High Street");
  EXPECT_EQ(v.Current().bank, "Bank of Gone second");
}

}  // namespace

}  // namespace archive_archive_view_test
