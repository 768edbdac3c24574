// Statements: the rows of a date range, the pending rows when the range ends
// today, the clipboard text and the escaped HTML page.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "common/qt/locale_format.h"
#include "data/src/caching.h"
#include "data/src/foreign_transaction_table.h"
#include "data/src/transaction_table.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"
#include "tests/ledger/ledger_fixture.h"

namespace statement_statement_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

struct StatementTest : ::testing::Test {
  std::map<int, Money> tot_;
  fixture::LedgerData data;
  data::Tdc dc;
  engine::TTblTable& chk = (dc.CreateTable(kStateChk), dc.Table(kStateChk));

  void SetUp() override {
    data.AddAccount("Visa", Units(100), 2);
    data.AddAccount("Cash", Units(50), 3);
  }
  void Post(const QString& account, int code, TDateTime date, double in, double out, const QString& details = "x") {
    data::TransactionRow r;
    tot_[code] = tot_[code] + Units(in) - Units(out);
    r.acTot = tot_[code];
    r.acName = account;
    r.acCode = code;
    r.tranDate = date;
    r.acIn = Units(in);
    r.acOut = Units(out);
    r.details = details;
    r.onStatement = kNotSeen;
    data::AppendTransaction(data.dm, r);
  }
  // "RunBal" of every row in the order shown; nothing for a row without one.
  std::vector<std::optional<Money>> RunningBalances() {
    std::vector<std::optional<Money>> out;
    engine::TTblField& f = chk.FieldByName("RunBal");
    for (chk.First(); !chk.Eof(); chk.Next()) out.push_back(f.IsNull() ? std::nullopt : std::optional(f.AsMoney()));
    return out;
  }
  // Continuous unless a stop date is given.
  void Instruction(ledger::AutoKind kind, int code, int toCode, TDateTime due, double amount,
                   const QString& expired = ledger::kLive, TDateTime stop = 0) {
    ledger::AutoInstruction a;
    a.continuous = stop == 0;
    a.stopDate = stop;
    a.acCode = code;
    a.toAcCode = toCode;
    a.tranDate = due;
    a.amount = Units(amount);
    a.details = "rent";
    a.expired = expired;
    a.postStamp = due + 0.25 + code * 0.01 + amount * 0.0001;
    ledger::AppendInstruction(data.dm, kind, a);
  }
};

TEST_F(StatementTest, TakesBothEndsOfTheRangeAndOnlyThatAccount) {
  Post("Visa", 2, Day(2025, 1, 31), 1, 0);
  Post("Visa", 2, Day(2025, 3, 1), 2, 0);
  Post("Visa", 2, Day(2025, 2, 1), 3, 0);
  Post("Cash", 3, Day(2025, 2, 10), 4, 0);
  Post("Visa", 2, Day(2025, 2, 28), 0, 5);
  Post("Visa", 2, Day(2025, 2, 14), 6, 0);
  const StatementOutcome out =
      BuildStatement(data.dm, chk, {"Visa", Day(2025, 2, 1), Day(2025, 2, 28), Day(2025, 6, 1), 28});
  ASSERT_TRUE(out.ok()) << out.error.toStdString();
  const auto rows = StateChkRows(chk);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].tranDate, Day(2025, 2, 1));
  EXPECT_EQ(rows[1].acIn, Units(6));
  EXPECT_EQ(rows[2].acOut, Units(5));
  EXPECT_EQ(rows[2].acTot, Units(1 + 2 + 3 - 5));  // running total as posted
  // 100 now, less everything dated from 1 February on.
  EXPECT_EQ(out.openingBalance, Units(100 - 2 - 3 + 5 - 6));
  // The balance after each row, in date order, whatever the order of posting.
  EXPECT_EQ(RunningBalances(), (std::vector<std::optional<Money>>{Units(97), Units(103), Units(98)}));
  EXPECT_EQ(rows[2].onStatement, kNotSeen);
  // Not ending today: no pending rows, the pending balance is the balance.
  EXPECT_EQ(out.pendingBalance, Units(100));
  EXPECT_EQ(out.title, "Statement of Account for Visa");
  EXPECT_EQ(out.balanceText, "Account Balance is " + MoneyToFixed2Text(Units(100)));
}

TEST_F(StatementTest, ARangeWithoutRowsAndAnUnknownAccount) {
  Post("Visa", 2, Day(2025, 1, 31), 1, 0);
  EXPECT_TRUE(BuildStatement(data.dm, chk, {"Visa", Day(2025, 2, 1), Day(2025, 2, 28), Day(2025, 6, 1), 0}).ok());
  EXPECT_TRUE(StateChkRows(chk).empty());
  EXPECT_EQ(BuildStatement(data.dm, chk, {"Nope", Day(2025, 1, 1), Day(2025, 2, 28), Day(2025, 6, 1), 0}).error,
            kAccountNotFound);
}

// The window's run: the rows stay open while the statement is shown, the
// outcome is kept (an error too), and TStateChk is closed at the end.
TEST_F(StatementTest, ARunHoldsItsRowsOpenUntilItEnds) {
  Post("Visa", 2, Day(2025, 2, 3), 1, 0);
  {
    StatementRun run(data.dm, chk, {"Visa", Day(2025, 2, 1), Day(2025, 2, 28), Day(2025, 6, 1), 0});
    ASSERT_TRUE(run.Outcome().ok());
    EXPECT_EQ(run.Outcome().title, "Statement of Account for Visa");
    EXPECT_EQ(StateChkRows(run.Rows()).size(), 1u);
  }
  EXPECT_FALSE(chk.Active());
  {
    StatementRun run(data.dm, chk, {"Nope", Day(2025, 2, 1), Day(2025, 2, 28), Day(2025, 6, 1), 0});
    EXPECT_EQ(run.Outcome().error, kAccountNotFound);
  }
  EXPECT_FALSE(chk.Active());
}

TEST_F(StatementTest, AccountsOfferedAreTheActiveOnesUnlessClosedOnesAreAsked) {
  data::AccountRow old = fixture::ActiveAccount("Old", 4);
  old.status = data::kStatusClosed;
  data.AddAccount(old);
  EXPECT_EQ(StatementAccounts(data.dm, false), (QStringList{"Cash", "Sample Account", "Visa"}));
  EXPECT_EQ(StatementAccounts(data.dm, true), (QStringList{"Cash", "Old", "Sample Account", "Visa"}));
}

TEST_F(StatementTest, PendingRowsWhenTheRangeEndsToday) {
  const TDateTime today = Day(2025, 6, 10);
  using K = ledger::AutoKind;
  Instruction(K::Debit, 2, 0, today + 3, 10);                        // due within 7 days
  Instruction(K::Debit, 2, 0, today + 7, 11);                        // not before today + 7
  Instruction(K::Debit, 2, 0, today, 12, ledger::kStopped);          // stopped
  Instruction(K::Credit, 2, 0, today - 30, 20);                      // overdue counts
  Instruction(K::Transfer, 3, 2, today + 1, 30);                     // into Visa
  Instruction(K::Transfer, 2, 3, today + 2, 40);                     // out of Visa
  Instruction(K::Debit, 3, 0, today, 50);                            // another account
  const StatementOutcome out = BuildStatement(data.dm, chk, {"Visa", today - 60, today + 0.7, today + 0.3, 7});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.pendingBalance, Units(100 - 10 + 20 + 30 - 40));
  const auto rows = StateChkRows(chk);
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& r : rows) {
    EXPECT_EQ(r.onStatement, kPending);
    EXPECT_EQ(r.details, "[Pending]-- rent");
    EXPECT_EQ(r.acName, "Visa");
  }
  EXPECT_EQ(rows[0].acIn, Units(20));  // TranDate order
  EXPECT_EQ(rows[1].acIn, Units(30));
  EXPECT_EQ(rows[1].acCode, 3);  // the sending account of an incoming transfer
  EXPECT_EQ(rows[2].acOut, Units(40));
  // Pending rows carry the balance on to the pending balance.
  EXPECT_EQ(RunningBalances().back(), out.pendingBalance);
  // Without the setting only rows dated before today are pending.
  EXPECT_EQ(BuildStatement(data.dm, chk, {"Visa", today - 60, today, today, 0}).pendingBalance, Units(120));
}

// A monthly 10.00 debit on day 15 that stops on 14 April runs out before its
// first due date: on 12 April, 7 days ahead, nothing of it is pending.
TEST_F(StatementTest, AnInstructionThatRunsOutBeforeItsDueDateIsNotPending) {
  const TDateTime today = Day(2026, 4, 12);
  Instruction(ledger::AutoKind::Debit, 2, 0, Day(2026, 4, 15), 10, ledger::kLive, Day(2026, 4, 14));
  Instruction(ledger::AutoKind::Debit, 2, 0, Day(2026, 4, 13), 3, ledger::kLive, Day(2026, 4, 14));
  const StatementOutcome out = BuildStatement(data.dm, chk, {"Visa", today - 60, today, today, 7});
  ASSERT_TRUE(out.ok());
  const auto rows = StateChkRows(chk);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].acOut, Units(3));
  EXPECT_EQ(out.pendingBalance, Units(100 - 3));
}

TEST_F(StatementTest, ForeignRowsArePendingUpToTheDayBeforeTheLimitAndLeaveThePendingBalance) {
  const TDateTime today = Day(2025, 6, 10);
  for (const int ahead : {6, 7}) {
    data::ForeignTransactionRow f;
    f.postStamp = today + ahead + 0.5;
    f.acCode = 2;
    f.acName = "Visa";
    f.amount = Units(ahead);
    f.details = "hotel";
    f.tranDate = today + ahead;
    f.currencyType = "Euro";
    data::AppendForeignTransaction(data.dm, f);
  }
  const StatementOutcome out = BuildStatement(data.dm, chk, {"Visa", today - 60, today, today, 7});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.pendingBalance, Units(100));
  const auto rows = StateChkRows(chk);
  ASSERT_EQ(rows.size(), 1u);  // the one dated today + 7 is on the limit, not before it
  EXPECT_EQ(rows[0].tranDate, today + 6);
  EXPECT_EQ(rows[0].details, "[Pending]-- in Euro-hotel");
  // Its amount is in euros: no balance of the account follows from it.
  EXPECT_EQ(RunningBalances(), (std::vector<std::optional<Money>>{std::nullopt}));
}

TEST_F(StatementTest, AForeignAccountsBalancesNameItsCurrency) {
  data::AccountRow euro = fixture::ActiveAccount("Euro Account", 4);
  euro.homeCurrency = false;
  euro.currencyType = "Euro";
  euro.balance = Units(40);
  data.AddAccount(euro);
  const StatementOutcome out =
      BuildStatement(data.dm, chk, {"Euro Account", Day(2025, 1, 1), Day(2025, 2, 1), Day(2025, 6, 1), 0});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.currency, "Euro");
  EXPECT_EQ(out.balanceText, "Account Balance is " + MoneyToFixed2Text(Units(40)) + " Euro");
  EXPECT_TRUE(out.pendingText.endsWith(" Euro"));
  const StatementOutcome home =
      BuildStatement(data.dm, chk, {"Visa", Day(2025, 1, 1), Day(2025, 2, 1), Day(2025, 6, 1), 0});
  EXPECT_EQ(home.currency, "");
  EXPECT_EQ(home.balanceText, "Account Balance is " + MoneyToFixed2Text(Units(100)));
}

TEST(StatementText, ClipboardAndPageOfHostileDetails) {
  data::TransactionRow r;
  r.tranDate = Day(2025, 2, 3);
  r.acName = "Visa";
  r.tranType = "Cheque";
  r.chequeNum = "12";
  r.details = "<b>Tom & \"Jerry's\"</b>";
  r.costCode = "[none]";
  r.acIn = Units(12.5);
  data::TransactionRow blank = r;
  blank.chequeNum = " ";
  blank.details.clear();
  const QString date = DateToShortText(r.tranDate);
  const QString in = MoneyToFixed2Text(Units(12.5)), zero = MoneyToFixed2Text(Money());

  EXPECT_EQ(StatementClipboardText({r}),
            "Date\tAccount\tTransaction\tCheque Num\tDetails\tCostcode\tIn\tOut\n" + date + "\tVisa\tCheque\t12\t" +
                r.details + "\t[none]\t" + in + "\t" + zero);

  const QString page = StatementHtml({"Statement of Account for A<B", "Account Balance is 1.00", "P & Q"}, {r, blank});
  const QStringList lines = page.split('\n');
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines[0], "<!DOCTYPE HTML PUBLIC \"Ledgerlark Report Generator\">");
  EXPECT_EQ(lines[4], "<H1>Statement of Account for A&lt;B</H1>");
  EXPECT_EQ(lines[6],
            "<TR><TH>Date</TH><TH>Transaction</TH><TH>Cheque Num</TH><TH>Details</TH><TH>Costcode</TH><TH>In</TH>"
            "<TH>Out</TH></TR>");
  EXPECT_EQ(lines[7], "<TR><TD>" + date + "</TD><TD>Cheque</TD><TD>12</TD><TD>&lt;b&gt;Tom &amp; &quot;Jerry's&quot;"
                      "&lt;/b&gt;</TD><TD>[none]</TD><TD>" + in + "</TD><TD>" + zero + "</TD></TR>");
  EXPECT_EQ(lines[8], "<TR><TD>" + date + "</TD><TD>Cheque</TD><TD>&nbsp</TD><TD>&nbsp</TD><TD>[none]</TD><TD>" + in +
                          "</TD><TD>" + zero + "</TD></TR>");
  EXPECT_EQ(lines[12], "<P><B>P &amp; Q</B></P>");
  EXPECT_EQ(lines[13], "</BODY> </HTML>");
}

// With running balances the page ends each row with its balance; a row
// without one (a foreign pending row) gets a blank cell.
TEST(StatementText, PageCarriesTheRunningBalance) {
  data::TransactionRow r;
  r.tranDate = Day(2025, 2, 3);
  r.tranType = "Cheque";
  r.acIn = Units(12.5);
  const QString date = DateToShortText(r.tranDate);
  const QString in = MoneyToFixed2Text(Units(12.5)), zero = MoneyToFixed2Text(Money());
  const QStringList lines = StatementHtml({"T", "", ""}, {r, r}, {Units(1012.5), std::nullopt}).split('\n');
  ASSERT_EQ(lines.size(), 14);
  EXPECT_TRUE(lines[6].endsWith("<TH>Out</TH><TH>Balance</TH></TR>"));
  EXPECT_EQ(lines[7], "<TR><TD>" + date + "</TD><TD>Cheque</TD><TD>&nbsp</TD><TD>&nbsp</TD><TD></TD><TD>" + in +
                          "</TD><TD>" + zero + "</TD><TD>" + MoneyToFixed2Text(Units(1012.5)) + "</TD></TR>");
  EXPECT_TRUE(lines[8].endsWith("<TD>&nbsp</TD></TR>"));
  // No balance anywhere (a cost code drill-down): no column.
  EXPECT_FALSE(StatementHtml({"T", "", ""}, {r}, {std::nullopt}).contains("Balance"));
}

}  // namespace

}  // namespace statement_statement_test
