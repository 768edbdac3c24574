// The data set check: a data set posted through the posting engine is sound
// (archived rows included); each kind of damage a stopped posting leaves
// shows as its own line; the rebuild makes balances and cost code totals what
// the rows give and leaves everything else alone, and writes nothing to a
// data set opened read-only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/check/dataset_check.h"
#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/folder_files.h"

namespace check_dataset_check_test {

using namespace lark;
using namespace lark::ledger;
using fixture::Day;
using fixture::Units;

namespace {

namespace tx = data::transact;

TDateTime Now() { return Day(2024, 6, 12) + *EncodeTime(9, 15, 0, 0); }
TDateTime Posted() { return Day(2024, 6, 10); }
// The moment the standing instruction was made: its stamp on every posting.
TDateTime InstructionStamp() { return Day(2024, 1, 5) + *EncodeTime(8, 30, 45, 0); }

// Two accounts with every kind of row the check pairs up: a deposit and a
// withdrawal under Fuel, a transfer from Alpha to Beta and an instruction's
// credit to Alpha. Alpha ends at 115.00 and Beta at -5.00, and Fuel's June
// total of 2024/2025 is -70.00, which the damage cases below disturb.
struct Books {
  fixture::LedgerData data{"April"};
  PostingEngine engine{data.dm, nullptr, Now};

  Books() {
    data.AddAccount("Alpha", Money(), 2);
    data.AddAccount("Beta", Money(), 3);
    data.AddCostCode("Fuel", "2024/2025", Units(50), Units(600));
    Single("Alpha", true, Units(100), "Fuel");
    Single("Beta", false, Units(30), "Fuel");
    engine.PostTransfer({"Alpha", "Beta", Units(25), Units(25), "Alpha > Beta", Posted()});
    PostInstruction();
  }
  void Single(const QString& account, bool in, Money amount, const QString& costCode) {
    PostingRequest r;
    r.ac_name = account;
    r.amount = amount;
    r.details = in ? "Pay" : "Garage";
    r.cost_code = costCode;
    r.tran_type = in ? "Paid In" : "Cheque";
    r.tran_date = Posted();
    in ? engine.PostDeposit(r) : engine.PostWithdrawal(r);
  }
  void PostInstruction() {
    AutoPosting p;
    p.ac_name = "Alpha";
    p.amount = Units(40);
    p.details = "Rent in";
    p.tran_date = Posted();
    p.auto_tran_id = InstructionStamp();
    engine.PostAutoCredit(p);
  }
  // Deletes the first row that `match` accepts.
  void DeleteRow(const std::function<bool(const data::TransactionRow&)>& match) {
    data::TableHandle t(data.dm, tx::kObject);
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next())
      if (match(data::ReadTransaction(*t))) {
        t->Delete();
        return;
      }
    throw std::logic_error("no such row");
  }
  // Moves Alpha's deposit into the archive, as archiving does: the balance
  // and the cost code totals keep it.
  void ArchiveDeposit() {
    data::TransactionRow row;
    DeleteRow([&](const data::TransactionRow& r) {
      row = r;
      return r.details == "Pay";
    });
    data::TableHandle t(data.dm, data::archtransact::kObject);
    t->Open();
    t->Append();
    t->FieldByName(tx::kPostStamp).SetAsDateTime(row.postStamp);
    t->FieldByName(tx::kAcCode).SetAsInteger(row.acCode);
    t->FieldByName(tx::kAcTot).SetAsMoney(row.acTot);
    t->FieldByName(tx::kDetails).SetAsString(row.details.toStdString());
    t->FieldByName(tx::kAcIn).SetAsMoney(row.acIn);
    t->FieldByName(tx::kCostCode).SetAsString(row.costCode.toStdString());
    t->FieldByName(tx::kTranDate).SetAsDateTime(row.tranDate);
    t->FieldByName(tx::kACName).SetAsString(row.acName.toStdString());
    t->Post();
  }
  void SetCostCodeTotals(int month, Money monthTotal, Money yearTotal) {
    data::TableHandle t(data.dm, data::costcode::kObject);
    t->Open();
    ASSERT_TRUE(t->Locate("Name;FinYear", {std::string("Fuel"), std::string("2024/2025")}));
    t->Edit();
    t->FieldByName(data::costcode::kMonths[month - 1]).SetAsMoney(monthTotal);
    t->FieldByName(data::costcode::kYearActual).SetAsMoney(yearTotal);
    t->Post();
  }
  std::vector<QString> Problems() { return DataSetCheck(data.dm).Run().problems; }
};

TEST(DataSetCheck, PostingsAndArchivedRowsAreSound) {
  ScriptedPrompter prompter;
  Books b;
  b.ArchiveDeposit();
  const DataSetFindings f = DataSetCheck(b.data.dm).Run();
  EXPECT_EQ(f.problems, std::vector<QString>{});
  EXPECT_TRUE(f.Sound());
  EXPECT_EQ(f.costCodesWithoutYear, std::vector<QString>{});
  EXPECT_TRUE(prompter.shown().empty());
}

TEST(DataSetCheck, EachDamageShowsAsItsLine) {
  ScriptedPrompter prompter;
  const QString day = DateToShortText(Posted());
  const struct {
    const char* what;
    std::function<void(Books&)> damage;
    QString line;
  } cases[] = {
      {"balance knocked off", [](Books& b) { data::UpdateAccountBalance(b.data.dm, 2, Units(120)); },
       "Account Alpha: the balance is 120.00, its transactions add up to 115.00"},
      {"a penny's fraction off", [](Books& b) { data::UpdateAccountBalance(b.data.dm, 3, Money::FromRaw(-49999)); },
       "Account Beta: the balance is " + MoneyToLocaleText(Money::FromRaw(-49999)) +
           ", its transactions add up to -5.00"},
      {"cost code month knocked off", [](Books& b) { b.SetCostCodeTotals(6, Units(-60), Units(-70)); },
       "Cost code Fuel, 2024/2025, Jun: the total is -60.00, its transactions give -70.00"},
      {"cost code year knocked off", [](Books& b) { b.SetCostCodeTotals(6, Units(-70), Units(-80)); },
       "Cost code Fuel, 2024/2025: the year total is -80.00, its transactions give -70.00"},
      {"lone transfer leg",
       [](Books& b) {
         // Stopped after the receiving leg: the paying account and its row untouched.
         b.DeleteRow([](const data::TransactionRow& r) { return r.transfer && r.acOut > Money(); });
         data::UpdateAccountBalance(b.data.dm, 2, Units(140));
       },
       "Transfer 1 of " + day + " has 0 paying and 1 receiving legs: \"Alpha > Beta\" of " + day +
           ", 25.00 in to Beta"},
      {"occurrence posted twice", [](Books& b) { b.PostInstruction(); },
       "The standing instruction made " + DateToShortText(InstructionStamp()) + " 08:30:45 posted \"Rent in\" of " +
           day + ", 40.00 in to Alpha 2 times"},
      {"row naming a missing account",
       [](Books& b) {
         data::TransactionRow r;
         r.acCode = 9;
         r.acName = "Gone";
         r.details = "Old row";
         r.acIn = Units(5);
         r.costCode = kNoCostCode;
         r.tranDate = Posted();
         data::AppendTransaction(b.data.dm, r);
       },
       "1 transaction names account code 9 (Gone), which does not exist; the first: \"Old row\" of " + day +
           ", 5.00 in to Gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Books b;
    c.damage(b);
    EXPECT_EQ(b.Problems(), std::vector<QString>{c.line});
  }
  EXPECT_TRUE(prompter.shown().empty());
}

TEST(DataSetCheck, AnInstructionsTransferBetweenOneAccountIsNoDuplicate) {
  Books b;
  AutoPosting p;
  p.ac_name = p.to_name = "Beta";
  p.amount = Units(10);
  p.details = "Round trip";
  p.tran_date = Posted();
  p.auto_tran_id = InstructionStamp() + 1;
  b.engine.PostAutoTransfer(p);
  EXPECT_EQ(b.Problems(), std::vector<QString>{});
}

TEST(DataSetCheck, ARowWhoseYearLacksItsCostCodeIsNoProblem) {
  ScriptedPrompter prompter;
  Books b;
  PostingRequest r;
  r.ac_name = "Alpha";
  r.amount = Units(5);
  r.details = "Tolls";
  r.cost_code = "Fuel";
  r.tran_type = "Cheque";
  r.tran_date = Day(2023, 6, 1);  // 2023/2024 has no Fuel row: the posting stands with a box
  b.engine.PostWithdrawal(r);
  const DataSetFindings f = DataSetCheck(b.data.dm).Run();
  EXPECT_EQ(f.problems, std::vector<QString>{});
  EXPECT_EQ(f.costCodesWithoutYear,
            std::vector<QString>{"Cost code Fuel has transactions in 2023/2024, which has no row for it"});
}

TEST(DataSetCheck, RebuildMakesTheBooksWhatTheRowsGiveAndLeavesTheRestAlone) {
  ScriptedPrompter prompter;
  Books b;
  b.ArchiveDeposit();
  data::UpdateAccountBalance(b.data.dm, 2, Units(7));
  b.SetCostCodeTotals(3, Units(12), Units(-58));  // March gets 12.00 it never had
  b.data.AddCostCode("Rates", "2024/2025");
  const std::vector<data::TransactionRow> rowsBefore = data::Transactions(b.data.dm);
  ASSERT_EQ(b.Problems().size(), 3u);

  const RebuildSummary done = DataSetCheck(b.data.dm).Rebuild();
  EXPECT_EQ(done.accounts, 1);
  EXPECT_EQ(done.costCodeRows, 1);
  EXPECT_EQ(b.Problems(), std::vector<QString>{});
  EXPECT_EQ(b.data.Balance("Alpha"), Units(115));
  EXPECT_EQ(b.data.Balance("Beta"), Units(-5));
  const auto fuel = b.data.CostCode("Fuel", "2024/2025");
  ASSERT_TRUE(fuel);
  EXPECT_EQ(fuel->months[5], Units(-70));
  EXPECT_EQ(fuel->months[2], Money());
  EXPECT_EQ(fuel->yearActual, Units(-70));
  EXPECT_EQ(fuel->monthly, Units(50));
  EXPECT_EQ(fuel->yearTarget, Units(600));
  // AcTot is the balance at posting time, never rewritten.
  const std::vector<data::TransactionRow> rowsAfter = data::Transactions(b.data.dm);
  ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
  for (size_t i = 0; i < rowsAfter.size(); ++i) EXPECT_EQ(rowsAfter[i].acTot, rowsBefore[i].acTot);
  // Nothing left to do.
  const RebuildSummary again = DataSetCheck(b.data.dm).Rebuild();
  EXPECT_EQ(again.accounts + again.costCodeRows, 0);
  EXPECT_TRUE(prompter.shown().empty());
}


TEST(DataSetCheck, RebuildWritesNothingToADataSetOpenedReadOnly) {
  ScriptedPrompter prompter;
  fixture::DataSet ds;
  data::UpdateAccountBalance(ds.Bind(), 1, Units(3));
  ds.dm.reset();
  const QString dir = QString::fromStdString(ds.Path());
  // The write locks, as a second copy of the program holds them.
  std::vector<int> locks;
  for (const QFileInfo& f : QDir(dir).entryInfoList({"*.sdb"}, QDir::Files)) {
    const int fd = ::open(QFile::encodeName(f.filePath()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    locks.push_back(fd);
  }
  const auto before = fixture::FolderFiles(dir);
  {
    data::TDM& dm = ds.Bind();
    ASSERT_FALSE(dm.OpenDatabases().empty());
    DataSetCheck check(dm);
    EXPECT_EQ(check.Run().problems.size(), 1u);
    EXPECT_THROW(check.Rebuild(), std::runtime_error);
    ds.dm.reset();
  }
  EXPECT_TRUE(fixture::FolderFiles(dir) == before);
  for (int fd : locks) ::close(fd);
}

}  // namespace

}  // namespace check_dataset_check_test
