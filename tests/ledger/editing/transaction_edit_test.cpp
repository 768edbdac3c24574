// Transaction editing: each edit leaves balances, the row and the cost code
// totals as a fresh posting of the edited transaction would have left them;
// refusals and failures write nothing; the cost code chooser's list and the
// amount field's check.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "ledger/src/costcodes/cost_code_choice.h"
#include "ledger/src/posting/posting_engine.h"
#include "ledger/src/editing/transaction_edit.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace editing_transaction_edit_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;
using Shown = ScriptedPrompter::Shown;

namespace {

// One transaction as the posting engine takes it.
struct Posting {
  // Kind decides which engine call Post makes.
  enum Kind { Deposit, Withdrawal, Transfer } kind = Withdrawal;
  QString account = "Current";  // the paying account of a transfer
  // For a transfer, what the paying account pays.
  Money amount;
  QString costCode = kNoCostCode;
  // 31 March 2025, the last day of the 2024/2025 financial year here; 1 April 2025 falls in
  // 2025/2026.
  TDateTime date = Day(2025, 3, 31);
  QString to;       // transfers: the receiving account
  Money received;   // transfers: what the receiving account gets
};

// The builders fill the fields in declaration order; the two transfer fields stay empty for plain
// postings.
Posting Out(Money amount, const QString& cc, TDateTime date = Day(2025, 3, 31), const QString& ac = "Current") {
  return {Posting::Withdrawal, ac, amount, cc, date, {}, {}};
}
Posting In(Money amount, const QString& cc, TDateTime date = Day(2025, 3, 31), const QString& ac = "Current") {
  return {Posting::Deposit, ac, amount, cc, date, {}, {}};
}
// A transfer always gets no cost code. The amount paid and the amount received can differ, as they
// do for a conversion between currencies.
Posting Xfer(const QString& from, const QString& to, Money amount, Money received, TDateTime date = Day(2025, 3, 31)) {
  return {Posting::Transfer, from, amount, kNoCostCode, date, to, received};
}

// Every World builds the same accounts and cost code years in the same order, so an edited world
// and a fresh one can be compared entry by entry. Fuel exists only in 2024/2025, so a Fuel row
// moved past 31 March loses its code.
struct World {
  fixture::EntryData data;
  World() {
    data.Add("Current", 1, Units(1000));
    data.Add("Savings", 2, Units(500));
    data.AddForeign("Euro", 3, "Euro");
    data.CostCodes("2024/2025", {"Food", "Fuel", "Salary"});
    data.CostCodes("2025/2026", {"Food", "Salary"});
  }
  // Post builds a new engine for each call. A deposit or withdrawal goes in through a request; a
  // transfer goes through PostTransfer with both sides' amounts.
  void Post(const Posting& p) {
    // The engine's clock is fixed at half a day past 2 April 2025, so every posting in either
    // world gets the same stamp.
    PostingEngine engine(data.dm, nullptr, [] { return Day(2025, 4, 2) + 0.5; });
    if (p.kind == Posting::Transfer) {
      // Every transfer is posted with details Move; the Posting's cost code is not used.
      engine.PostTransfer({p.account, p.to, p.amount, p.received, "Move", p.date});
      return;
    }
    PostingRequest req;
    req.ac_name = p.account;
    req.amount = p.amount;
    // Every plain posting has details Item, which is why the confirmation boxes ask about Item.
    req.details = "Item";
    req.cost_code = p.costCode;
    // Deposits are posted as Paid In and withdrawals as Cheque.
    req.tran_type = p.kind == Posting::Deposit ? "Paid In" : "Cheque";
    req.tran_date = p.date;
    p.kind == Posting::Deposit ? engine.PostDeposit(req) : engine.PostWithdrawal(req);
  }
  // The first row in physical order that passes `want`.
  engine::TBookmark MarkWhere(const std::function<bool(const data::TransactionRow&)>& want) {
    data::TableHandle t(data.dm, data::transact::kObject);
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next())
      if (want(data::ReadTransaction(*t))) return t->GetBookmark();
    // When no row matches, the test fails and an empty bookmark is returned to the caller.
    ADD_FAILURE() << "no such row";
    return {};
  }
  // Picks the row by direction. For a transfer, true gives the receiving leg and false the paying
  // leg; for a withdrawal, only false finds a row.
  engine::TBookmark Mark(bool moneyIn) {
    return MarkWhere([moneyIn](const data::TransactionRow& r) { return IsMoneyIn(r) == moneyIn; });
  }
};

// What the tables hold after the edit, for comparison with a fresh posting.
struct Snapshot {
  std::vector<data::AccountRow> accounts;
  std::vector<data::CostCodeYear> costCodes;
  std::vector<data::TransactionRow> rows;
};
Snapshot Take(World& w) {
  return {data::AllAccounts(w.data.dm), data::CostCodeYears(w.data.dm), w.data.Rows()};
}

void ExpectSame(const Snapshot& edited, const Snapshot& fresh) {
  // Accounts and cost code years are compared by position, which holds because both worlds create
  // them in the same order.
  ASSERT_EQ(edited.accounts.size(), fresh.accounts.size());
  for (size_t i = 0; i < edited.accounts.size(); ++i)
    EXPECT_EQ(edited.accounts[i].balance.ToText(), fresh.accounts[i].balance.ToText())
        << "balance of " << edited.accounts[i].name.toStdString();
  // A cost code year matches when its year actual and each of its twelve months agree.
  ASSERT_EQ(edited.costCodes.size(), fresh.costCodes.size());
  for (size_t i = 0; i < edited.costCodes.size(); ++i) {
    const data::CostCodeYear &a = edited.costCodes[i], &b = fresh.costCodes[i];
    const std::string what = a.name.toStdString() + " " + a.finYear.toStdString();
    EXPECT_EQ(a.yearActual.ToText(), b.yearActual.ToText()) << what;
    for (int m = 0; m < 12; ++m) EXPECT_EQ(a.months[m].ToText(), b.months[m].ToText()) << what << " month " << m + 1;
  }
  // Rows as sets: an edit may leave them in another physical order.
  ASSERT_EQ(edited.rows.size(), fresh.rows.size());
  // Each fresh row must have an edited row equal in these fields. The post stamp, running total
  // and cheque number are left out here; the running total is checked separately in the table
  // test.
  for (const data::TransactionRow& f : fresh.rows) {
    bool found = false;
    for (const data::TransactionRow& e : edited.rows)
      found |= e.acCode == f.acCode && e.acName == f.acName && e.acIn == f.acIn && e.acOut == f.acOut &&
               e.costCode == f.costCode && e.tranDate == f.tranDate && e.transfer == f.transfer &&
               e.tranType == f.tranType && e.details == f.details;
    EXPECT_TRUE(found) << "no edited row like the fresh one of " << f.acName.toStdString() << " in "
                       << f.acIn.ToText() << " out " << f.acOut.ToText() << " " << f.costCode.toStdString()
                       << " on " << DateToShortText(f.tranDate).toStdString();
  }
}

enum class Op { Amount, Date, CostCode, Account, Delete };

// One table case: post before in a world, click the leg chosen by clickIn, apply op with value or
// date, then compare with a world where only after was posted.
struct EditCase {
  const char* name;
  Posting before;
  bool clickIn;  // the row (leg) the user clicks
  Op op;
  QString value;  // the amount, cost code or account chosen
  // Read only for Op::Date; value is not used for Date or Delete.
  TDateTime date = 0;
  std::optional<Posting> after;  // nothing: deleted
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Every dialog answers from the case. The lambdas hold c by reference, so the case must outlive
// the returned dialogs; GetParam's case does.
TransactionEditDialogs Answers(const EditCase& c) {
  TransactionEditDialogs d;
  d.amount = [&c](const QString&, const QString&) { return std::optional<QString>(c.value); };
  d.newDate = [&c](TDateTime) { return std::optional<TDateTime>(c.date); };
  d.costCode = [&c](const QString&, const QString&) { return std::optional<QString>(c.value); };
  d.account = [&c] { return std::optional<QString>(c.value); };
  return d;
}

class EditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTable, LeavesWhatAFreshPostingOfTheEditedTransactionLeaves) {
  const EditCase& c = GetParam();
  // The edited and fresh snapshots come from two separate worlds, each built and dropped in its
  // own scope.
  Snapshot edited, fresh;
  {
    World w;
    w.Post(c.before);
    // Two Yes answers cover the confirmation and, when a date crosses 31 March, the question about
    // moving into another financial year.
    ScriptedPrompter prompter({Answer::Yes, Answer::Yes});
    const std::vector<data::TransactionRow> before = w.data.Rows();
    TransactionEdit edit(w.data.dm, nullptr);
    const engine::TBookmark mark = w.Mark(c.clickIn);
    const TransactionEditDialogs d = Answers(c);
    bool changed = false;
    switch (c.op) {
      case Op::Amount: changed = edit.ChangeAmount(mark, d); break;
      case Op::Date: changed = edit.ChangeDate(mark, d); break;
      case Op::CostCode: changed = edit.ChangeCostCode(mark, d); break;
      case Op::Account: changed = edit.ChangeAccount(mark, d); break;
      case Op::Delete: changed = edit.Delete(mark); break;
    }
    EXPECT_TRUE(changed);
    // Warning and info boxes may appear; only an error box fails the case.
    for (const Shown& box : prompter.shown()) EXPECT_NE(box.kind, BoxKind::Error) << box.text.toStdString();
    edited = Take(w);
    // AcTot is a snapshot of the posting and stays.
    for (const data::TransactionRow& e : edited.rows)
      for (const data::TransactionRow& b : before)
        if (e.acCode == b.acCode && e.postStamp == b.postStamp && e.transfer == b.transfer) {
          // Rows are paired by account, post stamp and transfer flag. The fixed clock gives every
          // posting the same stamp, so account and transfer flag decide the pair.
          EXPECT_EQ(e.acTot, b.acTot);
        }
  }
  {
    World w;
    // A deleting case posts nothing here, so the edited world must end up with just the bare
    // accounts and cost codes.
    if (c.after) w.Post(*c.after);
    fresh = Take(w);
  }
  ExpectSame(edited, fresh);
}

// Functions, not constants: the date conversion is not ready while statics
// are made.
TDateTime Mar31() { return Day(2025, 3, 31); }
TDateTime Apr1() { return Day(2025, 4, 1); }

// clickIn picks the leg: false is the paying or withdrawal row, true the receiving or deposit row.
// In DateIntoAYearWithoutTheCode the fresh posting has [none] because Fuel is missing in
// 2025/2026. In ConversionPaidAmount the paid 100 becomes 90 while Euro still receives 120.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditTable,
    ::testing::Values(
        EditCase{"WithdrawalAmount", Out(Units(40), "Food"), false, Op::Amount, "55.00", 0, Out(Units(55), "Food")},
        EditCase{"DepositAmount", In(Units(100), "Salary"), true, Op::Amount, "80.5", 0, In(Units(80.5), "Salary")},
        EditCase{"DateInTheYear", Out(Units(40), "Food"), false, Op::Date, "", Day(2025, 3, 2),
                 Out(Units(40), "Food", Day(2025, 3, 2))},
        EditCase{"DateIntoAYearWithTheCode", Out(Units(40), "Food"), false, Op::Date, "", Apr1(),
                 Out(Units(40), "Food", Apr1())},
        EditCase{"DateIntoAYearWithoutTheCode", Out(Units(40), "Fuel"), false, Op::Date, "", Apr1(),
                 Out(Units(40), kNoCostCode, Apr1())},
        EditCase{"DepositDateAcrossYears", In(Units(100), "Salary"), true, Op::Date, "", Apr1(),
                 In(Units(100), "Salary", Apr1())},
        EditCase{"CostCodeToNone", Out(Units(40), "Food"), false, Op::CostCode, kNoCostCode, 0,
                 Out(Units(40), kNoCostCode)},
        EditCase{"CostCodeFromNone", Out(Units(40), kNoCostCode), false, Op::CostCode, "Fuel", 0,
                 Out(Units(40), "Fuel")},
        EditCase{"DepositCostCode", In(Units(100), "Salary"), true, Op::CostCode, "Food", 0, In(Units(100), "Food")},
        EditCase{"Account", Out(Units(40), "Food"), false, Op::Account, "Savings", 0,
                 Out(Units(40), "Food", Mar31(), "Savings")},
        EditCase{"DeleteWithdrawal", Out(Units(40), "Food"), false, Op::Delete, "", 0, std::nullopt},
        EditCase{"DeleteDeposit", In(Units(100), "Salary"), true, Op::Delete, "", 0, std::nullopt},
        EditCase{"TransferAmount", Xfer("Current", "Savings", Units(200), Units(200)), false, Op::Amount, "250", 0,
                 Xfer("Current", "Savings", Units(250), Units(250))},
        EditCase{"TransferDateMovesBothLegs", Xfer("Current", "Savings", Units(200), Units(200)), true, Op::Date, "",
                 Apr1(), Xfer("Current", "Savings", Units(200), Units(200), Apr1())},
        EditCase{"DeleteTransfer", Xfer("Current", "Savings", Units(200), Units(200)), true, Op::Delete, "", 0,
                 std::nullopt},
        // A conversion transfer: the clicked leg's amount changes, the other
        // leg keeps what it paid or received.
        EditCase{"ConversionPaidAmount", Xfer("Current", "Euro", Units(100), Units(120)), false, Op::Amount, "90", 0,
                 Xfer("Current", "Euro", Units(90), Units(120))},
        EditCase{"ConversionReceivedAmount", Xfer("Current", "Euro", Units(100), Units(120)), true, Op::Amount,
                 "130", 0, Xfer("Current", "Euro", Units(100), Units(130))},
        EditCase{"DeleteConversionFromThePaidLeg", Xfer("Euro", "Current", Units(100), Units(85)), false, Op::Delete,
                 "", 0, std::nullopt},
        EditCase{"DeleteConversionFromTheReceivedLeg", Xfer("Current", "Euro", Units(100), Units(120)), true,
                 Op::Delete, "", 0, std::nullopt}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// Members are built in declaration order, so w and watch already exist when edit is given the data
// and the watch.
struct EditTest : ::testing::Test {
  World w;
  ScriptedPrompter prompter;
  TBalanceWatchs watch;
  TransactionEdit edit{w.data.dm, &watch};
  TransactionEditDialogs d;

  // Defaults for every test: the amount dialog answers 55, and the date dialog answers 1 April
  // 2025, the first day of the next financial year.
  void SetUp() override {
    d.amount = [](const QString&, const QString&) { return std::optional<QString>("55"); };
    d.newDate = [](TDateTime) { return std::optional<TDateTime>(Day(2025, 4, 1)); };
  }
  Snapshot Now() { return Take(w); }
};

// Fuel is missing in 2025/2026, so the move asks twice and uses both Yes answers. It then warns
// before and after setting the code to [none]; warning and info boxes take no answer.
TEST_F(EditTest, MovingIntoAYearWithoutTheCodeAsksWarnsAndReports) {
  w.Post(Out(Units(40), "Fuel"));
  prompter.AddAnswers({Answer::Yes, Answer::Yes});
  ASSERT_TRUE(edit.ChangeDate(w.Mark(false), d));
  EXPECT_EQ(prompter.shown(),
            (std::vector<Shown>{{BoxKind::Confirm, "Change Date for Item ?"},
                                {BoxKind::WarnYesNo, "This will move transaction to a different Financial Year - Continue?"},
                                {BoxKind::Warning, "If costcode does not exist in New Financial Year it will be set to [none]"},
                                {BoxKind::Warning, "Cost code has been set to [none]"},
                                {BoxKind::Info, "Date Changed Successfully"}}));
}

TEST_F(EditTest, NoOrCancelChangesNothing) {
  w.Post(Out(Units(40), "Food"));
  const Snapshot before = Now();
  const engine::TBookmark mark = w.Mark(false);
  // The answers go in this order: No to the amount confirmation, No to the delete, then Yes and No
  // for the date change, which would move into 2025/2026 and so asks again.
  prompter.AddAnswers({Answer::No, Answer::No, Answer::Yes, Answer::No});
  EXPECT_FALSE(edit.ChangeAmount(mark, d));
  EXPECT_FALSE(edit.Delete(mark));
  // Yes to the question, then No to the move into another year.
  EXPECT_FALSE(edit.ChangeDate(mark, d));
  prompter.AddAnswers({Answer::Yes});
  // Yes answers the confirmation, then the amount dialog cancels by returning nothing.
  d.amount = [](const QString&, const QString&) { return std::nullopt; };
  EXPECT_FALSE(edit.ChangeAmount(mark, d));
  ExpectSame(Now(), before);
}

TEST_F(EditTest, DeletingFromAClosedAccountIsRefused) {
  // Old Card, code 4, is added closed and given one row; the delete shows the refusal, throws
  // SilentAbort and writes nothing.
  data::AccountRow closed = fixture::ActiveAccount("Old Card", 4, Units(20));
  closed.status = data::kStatusClosed;
  w.data.Add(closed);
  w.Post(Out(Units(15), "Food", Mar31(), "Old Card"));
  const Snapshot before = Now();
  prompter.AddAnswers({Answer::Yes});
  EXPECT_THROW(edit.Delete(w.Mark(false)), SilentAbort);
  EXPECT_EQ(prompter.texts().back(), "Cannot change transactions from a closed account");
  ExpectSame(Now(), before);
}

TEST_F(EditTest, AmountChangeWithTheAccountGoneWritesNothing) {
  w.Post(Out(Units(40), "Food"));
  // Removing Current, code 1, leaves its row with no account balance to adjust.
  data::DeleteAccount(w.data.dm, 1);
  const Snapshot before = Now();
  prompter.AddAnswers({Answer::Yes});
  EXPECT_THROW(edit.ChangeAmount(w.Mark(false), d), SilentAbort);
  EXPECT_EQ(prompter.texts().back(), "Error: Account balance not found");
  ExpectSame(Now(), before);
}

TEST_F(EditTest, BadAmountsAreRefused) {
  w.Post(Xfer("Current", "Savings", Units(200), Units(200)));
  w.Post(Out(Units(40), "Food"));
  const Snapshot before = Now();
  struct Case {
    bool transfer;
    const char* typed;
    const char* box;
  };
  for (const Case& c : {Case{false, "abc", "Invalid Amount passed"}, Case{false, "0", "Zero and negative numbers not allowed"},
                        Case{true, "x1", "Invalid Amount passed"},
                        Case{true, "0", "Zero Amount not allowed - Try deleting the transaction instead"}}) {
    d.amount = [&c](const QString&, const QString&) { return std::optional<QString>(c.typed); };
    // Each case queues one Yes for the confirmation.
    prompter.AddAnswers({Answer::Yes});
    // Picks, by the transfer flag, either the paying leg of the transfer or the withdrawal.
    const engine::TBookmark mark =
        w.MarkWhere([&c](const data::TransactionRow& r) { return r.transfer == c.transfer && !IsMoneyIn(r); });
    EXPECT_FALSE(edit.ChangeAmount(mark, d)) << c.typed;
    EXPECT_EQ(prompter.texts().back(), c.box);
  }
  ExpectSame(Now(), before);
}

TEST_F(EditTest, ATransferLegWithoutItsPartnerWritesNothing) {
  w.Post(Xfer("Current", "Savings", Units(200), Units(200)));
  {
    // The receiving leg is deleted straight from the table, which leaves the paying leg without
    // its partner.
    data::TableHandle t(w.data.dm, data::transact::kObject);
    t->SetIndexName("");
    t->Open();
    t->First();  // the receiving leg, posted first
    t->Delete();
  }
  const Snapshot before = Now();
  prompter.AddAnswers({Answer::Yes});
  EXPECT_THROW(edit.ChangeAmount(w.Mark(false), d), SilentAbort);
  // The name after the arrow is empty because the partner leg cannot be found.
  EXPECT_EQ(prompter.texts().back(), "Unable to find other part of transfer: Current->");
  ExpectSame(Now(), before);
}

// On a transfer leg, changes to account, cost code, details, cheque number and type all return
// false without any box, so no answers are queued and none are recorded.
TEST_F(EditTest, TransfersRefuseThePlainOnlyChangesSilently) {
  w.Post(Xfer("Current", "Savings", Units(200), Units(200)));
  const engine::TBookmark mark = w.Mark(true);
  d.account = [] { return std::optional<QString>("Euro"); };
  d.costCode = [](const QString&, const QString&) { return std::optional<QString>("Food"); };
  d.text = [](const QString&, const QString&, int) { return std::optional<QString>("x"); };
  d.tranType = [](const QStringList&, int) { return std::optional<QString>("Cheque"); };
  EXPECT_FALSE(edit.ChangeAccount(mark, d));
  EXPECT_FALSE(edit.ChangeCostCode(mark, d));
  EXPECT_FALSE(edit.ChangeDetails(mark, d));
  EXPECT_FALSE(edit.ChangeChequeNum(mark, d));
  EXPECT_FALSE(edit.ChangeType(mark, d));
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(EditTest, WatchedBalancesFollowAnAmountChange) {
  // Both watch entries are named, so the balances of both legs are followed.
  watch.entries[0].name = "Current";
  watch.entries[1].name = "Savings";
  w.Post(Xfer("Current", "Savings", Units(200), Units(200)));
  prompter.AddAnswers({Answer::Yes});
  // The receiving leg is clicked, yet both legs change from 200 to 55: Current becomes 1000 - 55 =
  // 945 and Savings 500 + 55 = 555.
  ASSERT_TRUE(edit.ChangeAmount(w.Mark(true), d));
  EXPECT_EQ(watch.entries[0].balance, Units(1000 - 55));
  EXPECT_EQ(watch.entries[1].balance, Units(500 + 55));
}

TEST_F(EditTest, TextTypeAndChequeChanges) {
  w.Post(Out(Units(40), "Food"));
  const engine::TBookmark mark = w.Mark(false);
  QStringList offered;
  int preselected = -1;
  // The type dialog records the list and the preselection, then answers with the preselected type,
  // so the row ends up with the type at that index.
  d.tranType = [&](const QStringList& types, int selected) {
    offered = types;
    preselected = selected;
    return std::optional<QString>(types.value(selected));
  };
  // The cheque prompt gets 13 digits. The details prompt gets O'Hara's padded with ! to five past
  // the length it was given. The stored values show the cut to 9 and 45 characters, and show that
  // the apostrophe survives.
  d.text = [](const QString& label, const QString&, int maxLength) {
    return std::optional<QString>(label.contains("Cheque") ? QString("1234567890123") : QString("O'Hara's")
                                                                                            .leftJustified(maxLength + 5, '!'));
  };
  // One Yes is enough: only the type change asks, as the two boxes recorded below show.
  prompter.AddAnswers({Answer::Yes});
  ASSERT_TRUE(edit.ChangeType(mark, d));
  EXPECT_TRUE(edit.ChangeChequeNum(mark, d));
  EXPECT_TRUE(edit.ChangeDetails(mark, d));
  const data::TransactionRow row = *edit.Row(mark);
  ASSERT_GE(offered.size(), 2);
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(row.tranType, offered[1]);
  // A withdrawal is offered only types whose direction is Out.
  for (const QString& t : offered) EXPECT_EQ(data::FindTranType(w.data.dm, t)->inOut, "Out");
  EXPECT_EQ(row.chequeNum, "123456789");
  EXPECT_EQ(row.details, QString("O'Hara's").leftJustified(45, '!'));
  EXPECT_EQ(prompter.texts(), (std::vector<QString>{"Change Transaction Type for Item ?", "Transaction Type Changed"}));
}

// ShowDay loads only rows dated on the given day: one of the two rows for 31 March, and none for
// 29 March.
TEST_F(EditTest, TheDayShowsItsRowsOnly) {
  w.Post(Out(Units(40), "Food"));
  w.Post(Out(Units(7), "Food", Day(2025, 3, 30)));
  edit.ShowDay(Mar31());
  EXPECT_EQ(edit.Day().RecordCount(), 1);
  edit.ShowDay(Day(2025, 3, 29));
  EXPECT_TRUE(edit.DayEmpty());
}

// The dates are text in day/month/year form and choose the financial year: 31/03/2025 lists the
// 2024/2025 codes, 01/04/2025 those of 2025/2026. The default Fuel is preselected only for Out and
// only when the year has it; otherwise [none] is. An unknown caller gets an empty list and one
// box.
TEST(CostCodeChooser, ListsTheYearsCodesWithTheRightPreselection) {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  data.CostCodes("2024/2025", {"Food", "Fuel"});
  data.CostCodes("2025/2026", {"Rent"});
  settingsDB::SetText(data.dm, "defaultcc", "Fuel");
  struct Case {
    const char* caller;
    const char* date;
    const char* inOut;
    QStringList items;
    QString selected;
    QString box;
  };
  for (const Case& c : {Case{"Transactionedit", "31/03/2025", "In", {"[none]", "Food", "Fuel"}, "[none]", ""},
                        Case{"Transactionedit", "31/03/2025", "Out", {"[none]", "Food", "Fuel"}, "Fuel", ""},
                        Case{"Transactionedit", "01/04/2025", "Out", {"[none]", "Rent"}, "[none]", ""},
                        Case{"Statement", "31/03/2025", "Out", {}, "", "FindCC - Caller Unknown"}}) {
    // Clearing the record for each case keeps every box check to its own call.
    prompter.clear();
    const Choices ch = CostCodeChooserList(data.dm, *data.dc, c.caller, c.date, c.inOut);
    EXPECT_EQ(ch.items, c.items) << c.date << c.inOut;
    EXPECT_EQ(ch.Selected(), c.selected) << c.date << c.inOut;
    EXPECT_EQ(prompter.texts(), c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
  }
}

// CheckEditAmount returns the amount, or nothing after one box. 12.5 gives 12.5 units, text is
// invalid, and zero and negative amounts share one message.
TEST(EditAmountField, RefusesWhatIsNoPositiveAmount) {
  fixture::EntryData data;
  ScriptedPrompter prompter;
  EXPECT_EQ(CheckEditAmount("12.5"), Units(12.5));
  for (const auto& [typed, box] : {std::pair{"abc", "Invalid Amount entered"},
                                   std::pair{"0", "Zero and negative numbers not allowed"},
                                   std::pair{"-3", "Zero and negative numbers not allowed"}}) {
    EXPECT_FALSE(CheckEditAmount(typed)) << typed;
    EXPECT_EQ(prompter.texts().back(), box);
  }
}

}  // namespace

}  // namespace editing_transaction_edit_test
