// The names the reminder table helpers use are those of the schema catalogue,
// letter case included, so that a misspelt field fails here and not at the
// first reminder a user sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/src/own_reminder_table.h"
#include "data/src/reminder_tables.h"
#include "data/src/schema_catalogue.h"

namespace schema_reminder_table_names_test {

using namespace lark::data;

namespace {

struct NamesOf {
  const char* table;
  std::vector<const char*> fields;
  std::vector<const char*> indexes;
};

bool HasIndex(const TableDef& t, const std::string& name) {
  for (const IndexDef& ix : t.indexes)
    if (ix.name == name) return true;
  return false;
}

TEST(ReminderTableNames, AreTheCataloguesNames) {
  const NamesOf cases[] = {
      {reminder::kObject,
       {reminder::kPeriod, reminder::kSystem, reminder::kRemType, reminder::kAccount, reminder::kMonthday,
        reminder::kNextDate, reminder::kMessagetxt},
       {reminder::kNextDateIndex, reminder::kAccountIndex}},
      {reminderdisp::kObject,
       {reminderdisp::kDispDate, reminderdisp::kMessagetxt, reminderdisp::kClear},
       {reminderdisp::kDispDateIndex}},
      {ownreminder::kObject,
       {ownreminder::kNextTranDate, ownreminder::kPeriod, ownreminder::kDayofMonth, ownreminder::kDetails},
       {ownreminder::kNextTranDateIndex, ownreminder::kDetailsIndex, ownreminder::kPeriodDetailsIndex}},
  };
  for (const NamesOf& c : cases) {
    SCOPED_TRACE(c.table);
    const TableDef* t = FindTable(c.table);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, c.table);
    for (const char* f : c.fields) {
      const FieldDef* def = FindField(*t, f);
      ASSERT_NE(def, nullptr) << f;
      EXPECT_EQ(def->name, f);
    }
    for (const char* ix : c.indexes) EXPECT_TRUE(HasIndex(*t, ix)) << ix;
  }
}

}  // namespace

}  // namespace schema_reminder_table_names_test
