// Reconciliation: the account's unseen rows, the reconciled balance over the
// marks, and the marks written back to the transactions.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"

#include "data/src/caching.h"
#include "data/src/transaction_table.h"
#include "reports/src/reconcile/reconciliation.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"
#include "tests/ledger/ledger_fixture.h"

namespace reconcile_reconciliation_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

// chk is initialised with a comma expression, so the table exists in dc before the reference is
// taken; members are built in declaration order, dc before chk.
struct ReconcileTest : ::testing::Test {
  fixture::LedgerData data;
  data::Tdc dc;
  engine::TTblTable& chk = (dc.CreateTable(kStateChk), dc.Table(kStateChk));
  const TDateTime stamp = Day(2025, 5, 1) + 0.5;

  // The load later returns Visa's 100 as its balance.
  void SetUp() override {
    data.AddAccount("Visa", Units(100), 2);
    data.AddAccount("Cash", Units(50), 3);
  }
  void Post(const QString& account, int code, double in, double out, double tot, const char* mark,
            const QString& details) {
    data::TransactionRow r;
    r.acName = account;
    r.acCode = code;
    r.tranDate = Day(2025, 4, 1);
    r.postStamp = stamp;  // one second for all: rows differ by AcTot only
    r.acIn = Units(in);
    r.acOut = Units(out);
    r.acTot = Units(tot);
    r.details = details;
    r.onStatement = mark;
    data::AppendTransaction(data.dm, r);
  }
  // Reads every transaction's mark in stored order, other accounts included.
  std::vector<QString> Marks() {
    std::vector<QString> m;
    for (const auto& r : data::Transactions(data.dm)) m.push_back(r.onStatement);
    return m;
  }
  // Writes one mark per chk row from its first and leaves the cursor at the end. at() throws if
  // fewer marks than rows are given.
  void Mark(const std::vector<QString>& marks) {
    size_t i = 0;
    for (chk.First(); !chk.Eof(); chk.Next()) {
      chk.Edit();
      chk.FieldByName("OnStatement").SetAsString(marks.at(i++).toStdString());
      chk.Post();
    }
  }
};

// Only Visa rows marked n load: a, b and to zero, not the seen row or the Cash row.
TEST_F(ReconcileTest, LoadsUnseenRowsComputesAndWritesTheMarksBack) {
  Post("Visa", 2, 10, 0, 10, "n", "a");
  Post("Visa", 2, 0, 3, 7, "n", "b");
  Post("Visa", 2, 5, 0, 12, "y", "seen");
  Post("Cash", 3, 1, 0, 10, "n", "other account");
  Post("Visa", 2, 0, 7, 0, "n", "to zero");  // AcTot 0 is stored empty
  const ReconcileLoad load = LoadReconciliation(data.dm, chk, "Visa");
  ASSERT_TRUE(load.ok()) << load.error.toStdString();
  EXPECT_EQ(load.balance, Units(100));
  ASSERT_EQ(StateChkRows(chk).size(), 3u);

  // With every row unseen, each row is undone from the balance: 100 - 10 + 3 + 7 = 100, leaving
  // nothing to reconcile.
  RecTotals t = CalcRecBalance(chk, load.balance);
  EXPECT_EQ(t.reconciled, Units(100 - 10 + 3 + 7));
  EXPECT_EQ(t.toReconcile, Money());

  // Y counts as seen and x is not unseen either, so only b, out 3, is undone: 103. toReconcile is
  // then 100 - 103 = -3.
  Mark({"Y", "N", "x"});
  t = CalcRecBalance(chk, load.balance);  // "N" still counts as unseen
  EXPECT_EQ(t.reconciled, Units(100 + 3));  // only "b" left out
  EXPECT_EQ(t.toReconcile, Units(-3));

  // Saving writes Y as y and N as n and leaves x as typed, each on its own transaction. The fifth
  // is matched though its AcTot was stored empty.
  EXPECT_EQ(SaveReconciliation(data.dm, chk), "");
  EXPECT_EQ(Marks(), (std::vector<QString>{"y", "n", "y", "n", "x"}));
}

// With no unseen rows the reconciled balance is the opening 100 and saving succeeds. The account
// name matches only in its own case.
TEST_F(ReconcileTest, AnEmptyAccountAndAnUnknownOne) {
  Post("Visa", 2, 5, 0, 12, "y", "seen");
  const ReconcileLoad load = LoadReconciliation(data.dm, chk, "Visa");
  ASSERT_TRUE(load.ok());
  EXPECT_TRUE(StateChkRows(chk).empty());
  EXPECT_EQ(CalcRecBalance(chk, load.balance).reconciled, Units(100));
  EXPECT_EQ(SaveReconciliation(data.dm, chk), "");
  EXPECT_EQ(LoadReconciliation(data.dm, chk, "visa").error, kAccountNotFound);
}

TEST_F(ReconcileTest, ARowWithoutItsTransactionWritesNothing) {
  Post("Visa", 2, 10, 0, 10, "n", "a");
  Post("Visa", 2, 0, 3, 7, "n", "b");
  ASSERT_TRUE(LoadReconciliation(data.dm, chk, "Visa").ok());
  // Changing AcTot makes the last row match no transaction. The save then writes no mark at all,
  // not even the first row's.
  Mark({"y", "y"});
  chk.Last();
  chk.Edit();
  chk.FieldByName("AcTot").SetAsMoney(Units(8));
  chk.Post();
  EXPECT_EQ(SaveReconciliation(data.dm, chk), kTransactionsNotFound);
  EXPECT_EQ(Marks(), (std::vector<QString>{"n", "n"}));
}

// The window's object: a typed "Y" or "N" stored normalised at once, the
// balance kept from the load, and TStateChk closed when it ends.
TEST_F(ReconcileTest, TheWindowsReconciliationNormalisesMarksAndClosesItsTable) {
  Post("Visa", 2, 10, 0, 10, "n", "a");
  Post("Visa", 2, 0, 3, 7, "n", "b");
  {
    // The object closes chk when it goes out of scope, as the checks after the block show.
    Reconciliation rec(data.dm, chk);
    ASSERT_TRUE(rec.Load("Visa").ok());
    EXPECT_EQ(rec.Balance(), Units(100));
    const struct {
      const char* typed;
      const char* stored;
      bool changed;
    } cases[] = {{"Y", "y", true}, {"N", "n", true}, {"y", "y", false}, {"x", "x", false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // Mark leaves the cursor past the last row, hence First before and after it.
      rec.Rows().First();
      Mark({c.typed, "n"});
      rec.Rows().First();
      EXPECT_EQ(rec.NormaliseCurrentMark(), c.changed);
      EXPECT_EQ(StateChkRows(chk)[0].onStatement, c.stored);
    }
    Mark({"Y", "n"});
    // Totals uses the balance kept from Load: 100 less the reconciled 103.
    EXPECT_EQ(rec.Totals().toReconcile, Units(-3));  // "b" still unseen
    EXPECT_EQ(rec.Save(), "");
    EXPECT_TRUE(chk.Active());
  }
  EXPECT_FALSE(chk.Active());
  EXPECT_EQ(Marks(), (std::vector<QString>{"y", "n"}));
}

// Toggling sends an unseen row to kSeen and a ticked one, whether kSeen or a typed Y, to kNotSeen.
TEST_F(ReconcileTest, TickingByToggleAndTheDifferenceToTheBanksClosingBalance) {
  Post("Visa", 2, 10, 0, 10, "n", "a");
  Post("Visa", 2, 0, 3, 7, "n", "b");
  Reconciliation rec(data.dm, chk);
  ASSERT_TRUE(rec.Load("Visa").ok());
  rec.Rows().First();
  rec.ToggleCurrentMark();
  EXPECT_EQ(StateChkRows(chk)[0].onStatement, kSeen);
  rec.Rows().First();
  rec.ToggleCurrentMark();
  EXPECT_EQ(StateChkRows(chk)[0].onStatement, kNotSeen);
  Mark({"Y", "n"});  // typed upper case counts as ticked
  rec.Rows().First();
  rec.ToggleCurrentMark();
  EXPECT_EQ(StateChkRows(chk)[0].onStatement, kNotSeen);

  Mark({"y", "n"});
  const RecTotals t = rec.Totals();  // 100 less "b" (out 3): 103
  // Typed as the user's locale writes amounts.
  const auto typed = [](int64_t raw) { return MoneyToFixed2Text(Money::FromRaw(raw)); };
  // An empty closing balance is not given and has no error, and a text that is not an amount is
  // reported and not given. Otherwise the surrounding spaces are dropped and the difference is
  // closing less reconciled, so the reconciled amount itself gives zero.
  const struct {
    QString closing;
    bool given;
    Money difference;
    bool error;
  } cases[] = {{"", false, Money(), false},
               {typed(1030000), true, Money(), false},
               {typed(1000000), true, Units(-3), false},
               {" " + typed(1105000) + " ", true, Money::FromRaw(75000), false},
               {typed(-50000), true, Units(-108), false},
               {"twelve", false, Money(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closing.toStdString());
    const ClosingCheck check = CheckAgainstClosing(c.closing, t);
    EXPECT_EQ(check.given, c.given);
    EXPECT_EQ(!check.error.isEmpty(), c.error);
    if (c.given) {
      EXPECT_EQ(check.difference, c.difference);
    }
  }
}

// Saving against the bank's closing balance: a difference is asked about
// (No writes nothing), no difference or no closing balance saves at once,
// and a closing balance that is not an amount is named and stops the save.
TEST_F(ReconcileTest, SavingWithADifferenceAsksFirst) {
  // b's out of 28.4 puts the marked balance at 100, so a closing of 71.6 differs by -28.4, the
  // amount the question names.
  Post("Visa", 2, 10, 0, 10, "n", "a");
  Post("Visa", 2, 0, 28.4, 7, "n", "b");
  const auto typed = [](double units) { return MoneyToFixed2Text(Units(units)); };
  const QString question = "The difference is " + MoneyToDisplayText(Units(-28.4)) + ". Save anyway?";
  const struct {
    QString closing;
    std::vector<Answer> answers;
    bool saves;
    std::vector<ScriptedPrompter::Shown> shown;
  } cases[] = {
      {typed(71.6), {Answer::No}, false, {{BoxKind::WarnYesNo, question}}},
      {typed(71.6), {Answer::Yes}, true, {{BoxKind::WarnYesNo, question}}},
      {typed(100), {}, true, {}},
      {"", {}, true, {}},
      {"twelve", {}, false, {{BoxKind::Warning, "The closing balance \"twelve\" is not an amount."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closing.toStdString());
    // Each case has its own prompter, checked on the boxes it recorded and on unscripted() staying
    // 0.
    ScriptedPrompter prompter;
    for (Answer a : c.answers) prompter.AddAnswers({a});
    Reconciliation rec(data.dm, chk);
    ASSERT_TRUE(rec.Load("Visa").ok());
    Mark({"y", "y"});  // both ticked: reconciled 100; a bank at 71.60 is 28.40 short
    EXPECT_EQ(rec.ConfirmSave(c.closing), c.saves);
    EXPECT_EQ(prompter.shown(), c.shown);
    EXPECT_EQ(prompter.unscripted(), 0);
  }
}

}  // namespace

}  // namespace reconcile_reconciliation_test
