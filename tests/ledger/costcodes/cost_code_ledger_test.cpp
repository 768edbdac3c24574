// The cost code ledger: financial-year labels and dates, month names, the
// totals a posting moves, renaming and merging with re-pointing, and the
// start-up check of the start month.
#include <gtest/gtest.h>

#include "common/qt/scripted_prompter.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/caching.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/costcodes/cost_code_renaming.h"
#include "tests/ledger/ledger_fixture.h"

namespace costcodes_cost_code_ledger_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// Writes rows straight into the transaction, instruction and foreign transaction tables, so each
// test fixes which references a cost code has in which year.
struct CostCodeTest : ::testing::Test {
  fixture::LedgerData data;
  ScriptedPrompter prompter;
  int instructions = 0;  // PostStamp is the instructions' unique key

  // Appends a transaction of 5 units out of the given account, not on a statement; only the cost
  // code and date vary between tests.
  void AddTransaction(const QString& costCode, TDateTime date, int acCode = 1) {
    data::TransactionRow r;
    r.acCode = acCode;
    r.acName = "Sample Account";
    r.acOut = Units(5);
    r.costCode = costCode;
    r.tranDate = date;
    r.onStatement = "n";
    data::AppendTransaction(data.dm, r);
  }
  void AddInstruction(const char* object, const QString& costCode, TDateTime nextDue, const char* expired) {
    data::TableHandle t(data.dm, object);
    t->Open();
    t->Append();
    // Text is stored in Windows-1252, so names are converted on the way in here and converted back
    // in CostCodesOf.
    t->FieldByName("CostCode").SetAsString(QStringToWin1252(costCode));
    t->FieldByName("TranDate").SetAsDateTime(nextDue);
    // The tests pass N for a live instruction, Y for a stopped one and C for one whose account is
    // closed.
    t->FieldByName("Expired").SetAsString(expired);
    // Adding the running count in days to 1 January 2000 gives each instruction its own PostStamp:
    // 2 January, then 3 January, and so on.
    t->FieldByName("PostStamp").SetAsDateTime(Day(2000, 1, 1) + ++instructions);
    t->Post();
  }
  void AddForeign(const QString& costCode, TDateTime date) {
    data::TableHandle t(data.dm, "TForTransact");
    t->Open();
    t->Append();
    t->FieldByName("CostCode").SetAsString(QStringToWin1252(costCode));
    t->FieldByName("TranDate").SetAsDateTime(date);
    t->FieldByName("PostStamp").SetAsDateTime(date + 0.25);
    t->Post();
  }
  std::vector<QString> CostCodesOf(const char* object) {
    std::vector<QString> r;
    data::TableHandle t(data.dm, object);
    // With no index the rows come back in the order they were added, which is the order the
    // expected lists in the tests follow.
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next()) r.push_back(QStringFromWin1252(t->FieldByName("CostCode").AsString()));
    return r;
  }
};

// One label case: the start month to set, a date, and the label of the financial year that holds
// that date.
struct YearCase {
  const char* month;
  TDateTime date;
  const char* label;
};

// The label names the calendar years in which the financial year starts and ends: with April, 31
// March 2009 is in "2008/2009" and 1 April 2009 opens "2009/2010"; with January both halves are
// the same year.
TEST(FinancialYear, LabelsAtTheEdgesOfTheYear) {
  const YearCase cases[] = {
      {"April", Day(2009, 3, 31), "2008/2009"},    {"April", Day(2009, 4, 1), "2009/2010"},
      {"January", Day(2009, 1, 1), "2009/2009"},   {"January", Day(2009, 12, 31), "2009/2009"},
      {"February", Day(2012, 1, 15), "2011/2012"}, {"February", Day(2012, 2, 15), "2012/2013"},
      {"December", Day(2009, 11, 30), "2008/2009"}, {"December", Day(2009, 12, 1), "2009/2010"},
  };
  fixture::LedgerData data;
  ScriptedPrompter prompter;
  for (const YearCase& c : cases) {
    SetFinStartMonth(data.dm, c.month);
    EXPECT_EQ(FinYearOf(data.dm, c.date), c.label) << c.month;
  }
  EXPECT_TRUE(prompter.shown().empty());
}

// FinYearDates turns a label back into its first and last day; the March case ends on 29 February
// 2012, the day before the next start in a leap year.
TEST(FinancialYear, FirstAndLastDay) {
  const struct {
    const char* month;
    const char* label;
    TDateTime start, end;
  } cases[] = {
      {"April", "2008/2009", Day(2008, 4, 1), Day(2009, 3, 31)},
      {"January", "2009/2009", Day(2009, 1, 1), Day(2009, 12, 31)},
      {"February", "2011/2012", Day(2011, 2, 1), Day(2012, 1, 31)},
      {"March", "2011/2012", Day(2011, 3, 1), Day(2012, 2, 29)},
  };
  fixture::LedgerData data;
  for (const auto& c : cases) {
    SetFinStartMonth(data.dm, c.month);
    const FinYearSpan span = FinYearDates(data.dm, c.label);
    EXPECT_EQ(span.start, c.start) << c.month;
    EXPECT_EQ(span.end, c.end) << c.month;
  }
}

TEST(FinancialYear, UnsetStartMonthWarnsAndUsesAprilButRefusesDates) {
  // The data set is given an empty start month, so nothing usable is stored under finmonth.
  fixture::LedgerData data("");
  ScriptedPrompter prompter;
  EXPECT_EQ(FinStartMonthName(data.dm), "Not Set");
  // Without a start month the label still follows an April start; the two calls together show the
  // April warning twice.
  EXPECT_EQ(FinYearOf(data.dm, Day(2009, 4, 1)), "2009/2010");
  const Shown warn{BoxKind::Warning, "No financial year start month set so using April"};
  EXPECT_EQ(prompter.shown(), (std::vector<Shown>{warn, warn}));

  prompter.clear();
  // FinYearDates does not fall back to April: it shows its error and throws SilentAbort.
  EXPECT_THROW(FinYearDates(data.dm, "2009/2010"), SilentAbort);
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"FinYearDates: Cannot find year start"});

  // A misspelt month is read as April and a data error is shown, but FinYearDates still refuses.
  settingsDB::SetText(data.dm, "finmonth", "Apirl");
  prompter.clear();
  EXPECT_EQ(FinStartMonth(data.dm), 4);
  EXPECT_THROW(FinYearDates(data.dm, "2009/2010"), SilentAbort);
  EXPECT_EQ(prompter.texts(),
            (std::vector<QString>{"Data Error getting start month so using April", "FinYearDates: Cannot find year start"}));
}

TEST(FinancialYear, LatestAndNextYear) {
  fixture::LedgerData data;
  data.AddCostCode("Car", "2030/2031");
  data.AddCostCode("Car", "2029/2030");
  // The later label wins whatever the order of adding, and the next year adds one to both halves:
  // 2030/2031 gives 2031/2032.
  EXPECT_EQ(LatestFinYear(data.dm), "2030/2031");
  EXPECT_EQ(NextFinYear(data.dm), "2031/2032");
  SetFinStartMonth(data.dm, "January");
  // With a January start and a 2032/2032 row added, the next year is 2033/2033.
  data::AddFinYearRow(data.dm, "2032/2032");
  EXPECT_EQ(NextFinYear(data.dm), "2033/2033");
}

TEST(MonthNames, ConvertBothWaysAndRefuseWhatIsNoMonth) {
  ScriptedPrompter prompter;
  EXPECT_EQ(numtosmonth(1), "Jan");
  EXPECT_EQ(numtosmonth(12), "Dec");
  // SmonthtoNum matches the short name exactly, so "Sep" gives 9 while "sep" below is refused.
  EXPECT_EQ(SmonthtoNum("Sep"), 9);
  EXPECT_EQ(numtolmonth(2), "Febuary");
  EXPECT_EQ(numtolmonth(9), "September");
  EXPECT_TRUE(prompter.shown().empty());

  const struct {
    std::function<void()> call;
    const char* text;
  } bad[] = {
      {[] { numtosmonth(13); }, "Error in CCUtils.numtosmonth - Month not found"},
      {[] { SmonthtoNum("sep"); }, "Error in CCUtils.SmonthtoNum - Month not found"},
      {[] { numtolmonth(0); }, "Error in CCUtils.numtosmonth - Month not found using April"},
  };
  for (const auto& b : bad) {
    prompter.clear();
    EXPECT_THROW(b.call(), SilentAbort) << b.text;
    EXPECT_EQ(prompter.shown(), (std::vector<Shown>{{BoxKind::Error, b.text}}));
  }
}

// The months array is indexed by calendar month less one. With an April start, -100 on 10 March
// 2009 and +40 on 31 March (matched in any letter case) leave -60 in 2008/2009's total and in
// months[2], while 12.3456 on 1 April goes to months[3] of 2009/2010.
TEST_F(CostCodeTest, TotalsGoToTheYearAndMonthOfTheDate) {
  data.AddCostCode("Car", "2008/2009");
  data.AddCostCode("Car", "2009/2010");
  CostCodeSubtract(data.dm, "Car", Units(100), Day(2009, 3, 10));
  CostCodeAdd(data.dm, "car", Units(40), Day(2009, 3, 31));
  CostCodeAdd(data.dm, "Car", Units(12.3456), Day(2009, 4, 1));

  const auto old = data.CostCode("Car", "2008/2009");
  EXPECT_EQ(old->yearActual, Units(-60));
  EXPECT_EQ(old->months[2], Units(-60));
  EXPECT_EQ(old->months[3], Units(0));
  const auto next = data.CostCode("Car", "2009/2010");
  EXPECT_EQ(next->yearActual, Units(12.3456));
  EXPECT_EQ(next->months[3], Units(12.3456));
  EXPECT_TRUE(prompter.shown().empty());
}

// Car has no 2010/2011 row and Boat has no row at all, so each call shows its not-found text and
// Car's total stays zero.
TEST_F(CostCodeTest, AMissingRowShowsTheErrorAndChangesNothing) {
  data.AddCostCode("Car", "2008/2009");
  CostCodeAdd(data.dm, "Car", Units(10), Day(2010, 5, 1));
  CostCodeSubtract(data.dm, "Boat", Units(10), Day(2008, 5, 1));
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"CCUtil-CostCodeAdd: CostCode not found: Car",
                                                    "CCUtil-CostCodeSubtract: CostCode not found: Boat"}));
  EXPECT_EQ(data.CostCode("Car", "2008/2009")->yearActual, Money());
}

// 2008/2009 runs from 1 April 2008 to 31 March 2009, so transactions on both edge days are
// re-pointed. Instructions go by their next due date: a closed one is re-pointed and a stopped one
// is not. The foreign transaction of 2007 keeps Car.
TEST_F(CostCodeTest, RenameChangesTheRowAndTheReferencesOfItsYearOnly) {
  data.AddCostCode("Car", "2008/2009");
  data.AddCostCode("Car", "2009/2010");
  AddTransaction("Car", Day(2008, 4, 1));     // first day of the year
  AddTransaction("Car", Day(2009, 3, 31));    // last day
  AddTransaction("Car", Day(2009, 4, 1));     // next year
  AddTransaction("Cars", Day(2008, 6, 1));    // another code
  AddInstruction("TAutoDebt", "Car", Day(2008, 9, 1), "N");
  AddInstruction("TAutoDebt", "Car", Day(2009, 5, 1), "N");  // next due in the next year
  AddInstruction("TAutoCred", "Car", Day(2008, 9, 1), "C");  // account closed: still re-pointed
  AddInstruction("TAutoCred", "Car", Day(2008, 9, 2), "Y");  // stopped
  AddForeign("Car", Day(2008, 7, 1));
  AddForeign("Car", Day(2007, 7, 1));

  data::TableHandle t(data.dm, data::costcode::kObject);
  // The handle must stand on the year's Car row before the rename; OpenCostCodeYear reports
  // whether it found that row.
  ASSERT_TRUE(OpenCostCodeYear(*t, "2008/2009", "Car"));
  CostCodeRename(data.dm, *t, "2008/2009", "Car", "Motor");

  const auto renamed = data.CostCode("Motor", "2008/2009");
  ASSERT_TRUE(renamed);
  // The full code and the year key are rebuilt from the group and the new name.
  EXPECT_EQ(renamed->fullCostCode, "Sample Group-Motor");
  EXPECT_EQ(renamed->finYearCC, "2008/2009-Motor");
  EXPECT_FALSE(data.CostCode("Car", "2008/2009"));
  EXPECT_TRUE(data.CostCode("Car", "2009/2010"));
  EXPECT_EQ(CostCodesOf("TTransact"), (std::vector<QString>{"Motor", "Motor", "Car", "Cars"}));
  EXPECT_EQ(CostCodesOf("TAutoDebt"), (std::vector<QString>{"Motor", "Car"}));
  EXPECT_EQ(CostCodesOf("TAutoCred"), (std::vector<QString>{"Motor", "Car"}));
  EXPECT_EQ(CostCodesOf("TForTransact"), (std::vector<QString>{"Motor", "Car"}));
}

// Worked merge: the monthly target is 50 + 30 = 80, and the yearly target is recomputed as 80 x 12
// = 960 rather than 1000 + 7. The actual is 20 - 2.5 + 5 = 22.5. May, months[4], holds 25 and
// January, months[0], holds -2.5.
TEST_F(CostCodeTest, MergeAddsTheTotalsAndRecomputesTheYearlyTarget) {
  data.AddCostCode("Car", "2008/2009", Units(50), Units(1000));
  data.AddCostCode("Fuel", "2008/2009", Units(30), Units(7));
  data.AddCostCode("Fuel", "2009/2010", Units(1), Units(1));
  CostCodeAdd(data.dm, "Car", Units(20), Day(2008, 5, 3));
  CostCodeAdd(data.dm, "Fuel", Units(5), Day(2008, 5, 4));
  CostCodeSubtract(data.dm, "Car", Units(2.5), Day(2009, 1, 4));
  AddTransaction("Car", Day(2008, 5, 3));

  data::TableHandle t(data.dm, data::costcode::kObject);
  ASSERT_TRUE(OpenCostCodeYear(*t, "2008/2009", "Car"));
  CostCodeMerge(data.dm, *t, "2008/2009", "Car", "Fuel");

  EXPECT_FALSE(data.CostCode("Car", "2008/2009"));
  const auto fuel = data.CostCode("Fuel", "2008/2009");
  EXPECT_EQ(fuel->monthly, Units(80));
  EXPECT_EQ(fuel->yearTarget, Units(960));
  EXPECT_EQ(fuel->yearActual, Units(22.5));
  EXPECT_EQ(fuel->months[4], Units(25));
  EXPECT_EQ(fuel->months[0], Units(-2.5));
  EXPECT_EQ(data.CostCode("Fuel", "2009/2010")->monthly, Units(1));
  EXPECT_EQ(CostCodesOf("TTransact"), std::vector<QString>{"Fuel"});
}

// Fuel has no 2008/2009 row, a merge into itself finds no other row, and Bus is not the row under
// the handle. Each case must throw after one text and leave Car's 20 and its transaction
// untouched.
TEST_F(CostCodeTest, AFailedMergeLosesNothing) {
  data.AddCostCode("Car", "2008/2009", Units(50));
  data.AddCostCode("Fuel", "2009/2010", Units(30));  // only in another year
  CostCodeAdd(data.dm, "Car", Units(20), Day(2008, 5, 3));
  AddTransaction("Car", Day(2008, 5, 3));
  const struct {
    const char* oldName;
    const char* target;
    const char* text;
  } cases[] = {
      {"Car", "Fuel", "CostCodeMerge cannot find record to merge with aborting"},
      {"Car", "Car", "CostCodeMerge cannot find record to merge with aborting"},
      {"Bus", "Fuel", "CostCode Record Pointer Error - Merge Aborted"},
  };
  for (const auto& c : cases) {
    data::TableHandle t(data.dm, data::costcode::kObject);
    ASSERT_TRUE(OpenCostCodeYear(*t, "2008/2009", "Car"));
    prompter.clear();
    EXPECT_THROW(CostCodeMerge(data.dm, *t, "2008/2009", c.oldName, c.target), SilentAbort) << c.target;
    EXPECT_EQ(prompter.texts(), std::vector<QString>{c.text});
    const auto car = data.CostCode("Car", "2008/2009");
    ASSERT_TRUE(car) << c.target;
    EXPECT_EQ(car->yearActual, Units(20));
    EXPECT_EQ(CostCodesOf("TTransact"), std::vector<QString>{"Car"});
  }
}

TEST_F(CostCodeTest, InUseAndExistence) {
  data.AddCostCode("Car", "2008/2009");
  // The cases build on one another, so each expected set of flags extends the one before. A
  // next-year transaction, a lower-case name and a closed instruction do not count as use, and the
  // return equals Any() of the four flags.
  const struct {
    std::function<void()> add;
    CostCodeUse use;
  } cases[] = {
      {[] {}, {}},
      {[this] { AddTransaction("Car", Day(2009, 4, 1)); }, {}},  // next year
      {[this] { AddTransaction("car", Day(2009, 3, 1)); }, {}},  // other case
      {[this] { AddInstruction("TAutoCred", "Car", Day(2009, 1, 1), "C"); }, {}},  // not live
      {[this] { AddTransaction("Car", Day(2009, 3, 31)); }, {true, false, false, false}},
      {[this] { AddForeign("Car", Day(2008, 4, 1)); }, {true, true, false, false}},
      {[this] { AddInstruction("TAutoCred", "Car", Day(2009, 1, 1), "N"); }, {true, true, true, false}},
      {[this] { AddInstruction("TAutoDebt", "Car", Day(2009, 1, 1), "N"); }, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    c.add();
    CostCodeUse use;
    // Starting transaction at true shows that the early cases reset it rather than leaving it as
    // it was.
    use.transaction = true;  // cleared by the call
    EXPECT_EQ(CostCodeInUse(data.dm, "Car", "2008/2009", use), c.use.Any());
    EXPECT_EQ(use.transaction, c.use.transaction);
    EXPECT_EQ(use.foreign, c.use.foreign);
    EXPECT_EQ(use.autoCredit, c.use.autoCredit);
    EXPECT_EQ(use.autoDebit, c.use.autoDebit);
  }
  EXPECT_TRUE(CostCodeExistsInYear(data.dm, "Car", "2008/2009"));
  EXPECT_FALSE(CostCodeExistsInYear(data.dm, "Car", "2009/2010"));
}

// In the cache the label is joined straight to the name, "2030/2031Car", whereas the row's year
// key has a hyphen; without the filter the count is the Car row plus three.
TEST_F(CostCodeTest, CacheHasOneRowPerYearRowWithTheLabelRightBeforeTheName) {
  data.AddCostCode("Car", "2030/2031");
  data::Tdc dc;
  data::CreateWorkingTables(data.dm, dc);
  RebuildCostCodeCache(data.dm, dc);
  engine::TTblTable& cache = dc.Table("TCacheCostCodes");
  cache.SetFilter(engine::FilterEquals("FinYear", "2030/2031"));
  cache.SetFiltered(true);
  cache.Open();
  ASSERT_EQ(cache.RecordCount(), 1);
  EXPECT_EQ(cache.FieldByName("FinYearCC").AsString(), "2030/2031Car");
  cache.SetFiltered(false);
  EXPECT_EQ(cache.RecordCount(), 4);  // with the three rows of a new data set
  cache.Close();
  data::DropWorkingTables(dc);
}

// With no start month, five transactions set April without asking, while four call the ask
// callback once and store nothing; a month that is already set is left alone, and no case may show
// a box.
TEST(StartMonthCheck, SetsAprilForAnOldDataSetAndAsksForANewOne) {
  const struct {
    const char* month;
    int transactions;
    FinYearCheck result;
    const char* stored;
  } cases[] = {
      {"", 5, FinYearCheck::SetToApril, "April"},
      {"", 4, FinYearCheck::Asked, ""},
      {"June", 0, FinYearCheck::AlreadySet, "June"},
  };
  for (const auto& c : cases) {
    fixture::LedgerData data(c.month);
    ScriptedPrompter prompter;
    for (int i = 0; i < c.transactions; ++i) data::AppendTransaction(data.dm, {});
    int asked = 0;
    EXPECT_EQ(CheckFinYear(data.dm, [&] { ++asked; }), c.result);
    EXPECT_EQ(asked, c.result == FinYearCheck::Asked ? 1 : 0);
    EXPECT_EQ(settingsDB::GetText(data.dm, "finmonth"), c.stored);
    EXPECT_TRUE(prompter.shown().empty());
  }
}

}  // namespace

}  // namespace costcodes_cost_code_ledger_test
