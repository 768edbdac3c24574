// A ledger data set (start month April) for cost code management with the
// management rules at a day of 2008/2009, the scripted prompter, and short
// ways to add the rows that name a cost code and to read back which cost
// code each row names.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/qt/scripted_prompter.h"
#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/costcodes/cost_code_management.h"
#include "tests/ledger/ledger_fixture.h"

namespace lark::fixture {

struct CCManage {
  LedgerData data;
  ScriptedPrompter prompter;
  ledger::CostCodeManagement rules{data.dm, Day(2008, 10, 1)};
  int stamps = 0;

  TDateTime Stamp() { return Day(2000, 1, 1) + ++stamps / 24.0; }

  void AddTransaction(const QString& costCode, TDateTime date) {
    data::TransactionRow r;
    r.acCode = 1;
    r.acOut = Units(5);
    r.costCode = costCode;
    r.tranDate = date;
    r.onStatement = "n";
    r.postStamp = Stamp();
    data::AppendTransaction(data.dm, r);
  }
  void AddInstruction(ledger::AutoKind kind, const QString& costCode, TDateTime nextDue, const char* expired = "N") {
    ledger::AutoInstruction r;
    r.postStamp = Stamp();
    r.acCode = 1;
    r.costCode = costCode;
    r.tranDate = nextDue;
    r.expired = expired;
    r.period = "Monthly";
    ledger::AppendInstruction(data.dm, kind, r);
  }
  void AddForeign(const QString& costCode, TDateTime date) {
    data::TableHandle t(data.dm, "TForTransact");
    t->Open();
    t->Append();
    t->FieldByName("CostCode").SetAsString(QStringToWin1252(costCode));
    t->FieldByName("TranDate").SetAsDateTime(date);
    t->FieldByName("PostStamp").SetAsDateTime(Stamp());
    t->Post();
  }
  // The CostCode of every row of a table, in stored order.
  std::vector<QString> Named(const char* object) {
    std::vector<QString> r;
    data::TableHandle t(data.dm, object);
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next()) r.push_back(QStringFromWin1252(t->FieldByName("CostCode").AsString()));
    return r;
  }
  std::vector<QString> Names(const QString& year) {
    std::vector<QString> r;
    for (const data::CostCodeYear& c : data::CostCodeYears(data.dm, year)) r.push_back(c.name);
    return r;
  }
};

struct CCManageTest : ::testing::Test, CCManage {};

}  // namespace lark::fixture
