// The ledger data set of the entry forms with standing instructions: short
// ways to make one, add it with a PostStamp of its own, read it back and run
// the start-up processing at a chosen day.
#pragma once

#include <gtest/gtest.h>

#include "common/qt/run_context.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/table_handle.h"
#include "ledger/src/automatic/auto_due_processing.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace lark::fixture {

struct AutoTest : ::testing::Test {
  EntryData data;
  RunContext run = NewRunContext();
  ScriptedPrompter prompter;
  int stamps = 0;

  // 10:00:00 on 1 January 2010 onwards, a second apart.
  static TDateTime Now() { return Day(2010, 1, 1) + 10.0 / 24; }

  static ledger::AutoInstruction Instruction(int acCode, const char* period, TDateTime due, Money amount,
                                             const char* costCode = "[none]", const char* details = "Pay") {
    ledger::AutoInstruction r;
    r.acCode = acCode;
    r.period = period;
    r.tranDate = due;
    r.startDate = due;
    r.amount = amount;
    r.costCode = costCode;
    r.details = details;
    r.continuous = true;
    return r;
  }
  ledger::AutoInstruction Add(ledger::AutoKind kind, ledger::AutoInstruction row) {
    row.postStamp = Now() + (++stamps) / 86400.0;
    row.postStamp = ledger::WholeSecond(row.postStamp);
    row.tranType = ledger::KindInfo(kind).tranType;
    ledger::AppendInstruction(data.dm, kind, row);
    return row;
  }
  ledger::AutoInstruction Only(ledger::AutoKind kind) {
    const auto rows = ledger::Instructions(data.dm, kind);
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? ledger::AutoInstruction{} : rows.front();
  }
  ledger::DueRunReport Run(TDateTime today) {
    ledger::DueRunHooks hooks;
    hooks.now = [] { return Day(2011, 1, 1) + 12.0 / 24; };
    return ledger::ProcessDueInstructions(data.dm, run, today, hooks);
  }
  // No instructions left, no boxes recorded.
  void Reset() {
    for (ledger::AutoKind kind : {ledger::AutoKind::Credit, ledger::AutoKind::Debit, ledger::AutoKind::Transfer}) {
      data::TableHandle t(data.dm, ledger::KindInfo(kind).object);
      t->Open();
      for (t->First(); !t->Eof(); t->First()) t->Delete();
    }
    prompter.clear();
  }
};

}  // namespace lark::fixture
