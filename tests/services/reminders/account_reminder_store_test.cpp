// The account reminders in TReminders: the next date of a day of the month,
// one row per account and type, and removal of one type or all of them.
#include <gtest/gtest.h>

#include "services/src/reminders/account_reminder_store.h"
#include "tests/data/data_fixture.h"

using namespace lark;
using lark::services::AccountReminderStore;
using lark::services::NextMonthDay;

namespace {

// Dereferences EncodeDate's result with no check, so each date passed must be a real one.
TDateTime Day(int y, int m, int d) { return *EncodeDate(y, m, d); }

// The day stays in this month when it is today or later, and moves to next month when already
// past; a day beyond the month's end becomes its last day, so 31 in February 2025 gives 28
// February.
TEST(NextMonthDay, ThisMonthUnlessTheDayHasPassed) {
  struct Case {
    int day;
    TDateTime today, next;
  };
  const Case cases[] = {
      {15, Day(2025, 3, 15), Day(2025, 3, 15)},  // today itself
      {16, Day(2025, 3, 15), Day(2025, 3, 16)},
      {14, Day(2025, 3, 15), Day(2025, 4, 14)},
      {5, Day(2025, 12, 10), Day(2026, 1, 5)},
      {31, Day(2025, 2, 10), Day(2025, 2, 28)},  // past the month's end
  };
  // Today is given at 18:00 (0.75 of a day), and the expected dates have no time, so the time of
  // day must not push the result on.
  for (const Case& c : cases) EXPECT_EQ(NextMonthDay(c.day, c.today + 0.75), c.next) << c.day;
}

// One TReminders row as plain values, equal only when all five fields match.
struct Row {
  std::string account, type, message;
  int day;
  TDateTime next;
  bool operator==(const Row& o) const {
    return account == o.account && type == o.type && message == o.message && day == o.day && next == o.next;
  }
};

// Members are built in order, so `dm` is bound before the store takes it.
struct StoreTest : ::testing::Test {
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  int generated = 0;
  // The store's clock always reads 15 March 2025, and each call of the third function is counted
  // in `generated`.
  AccountReminderStore store{dm, [] { return Day(2025, 3, 15); }, [this] { ++generated; }};

  std::vector<Row> Rows() {
    engine::TTblTable& t = dm.Table("TReminders");
    // An empty index name is set before opening; the expected rows below are in the order this
    // walk gives.
    t.SetIndexName("");
    t.Open();
    std::vector<Row> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({t.FieldByName("Account").AsString(), t.FieldByName("RemType").AsString(),
                      t.FieldByName("Messagetxt").AsString(), t.FieldByName("Monthday").AsInteger(),
                      t.FieldByName("NextDate").AsDateTime()});
    // Closed after reading, so the store finds the table as it was before.
    t.Close();
    return rows;
  }
};

// Account names match whatever their case: "VISA" State replaces the "Visa" State row, keeping its
// first place and taking the new name and day; 10 is before the 15th, so the next date is 10
// April.
TEST_F(StoreTest, AddReplacesTheRowOfTheSameAccountAndType) {
  store.AddSystemReminder("Monthly", true, "State", "Statement Due", 20, "Visa");
  store.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 3, "Visa");
  store.AddSystemReminder("Monthly", true, "State", "Statement Due", 10, "VISA");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"VISA", "State", "Statement Due", 10, Day(2025, 4, 10)},
                                      {"Visa", "Pay", "Payment Due", 3, Day(2025, 4, 3)}}));
  store.GenerateReminders();
  // One generation run calls the store's third function once.
  EXPECT_EQ(generated, 1);
  store.FillReminderDisplay();  // no display function given: nothing happens
}

TEST_F(StoreTest, RemovesOneTypeOrEveryReminderOfTheAccount) {
  store.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 4, "Loan");
  store.AddSystemReminder("Monthly", true, "State", "Statement Due", 20, "Visa");
  store.AddSystemReminder("Monthly", true, "Pay", "Payment Due", 3, "Visa");
  // Type and account match whatever their case, so only Visa's State row goes.
  store.RemoveSystemReminder(true, "state", "visa");
  // An account with no reminders leaves the table as it is.
  store.RemoveSystemReminder(true, "State", "Nobody");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Loan", "Pay", "Payment Due", 4, Day(2025, 4, 4)},
                                      {"Visa", "Pay", "Payment Due", 3, Day(2025, 4, 3)}}));

  // The account's two rows follow each other at the end of the table.
  store.AddSystemReminder("Monthly", true, "State", "Statement Due", 20, "Visa");
  // Two rows side by side test that removing one does not skip the row after it.
  store.RemoveAccountReminders("Visa");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Loan", "Pay", "Payment Due", 4, Day(2025, 4, 4)}}));
}

}  // namespace
