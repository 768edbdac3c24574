// The postings the data set tests make over the accounts "Alpha" and "Beta"
// with the cost code "Fuel": the i-th is a transfer from Alpha to Beta every
// third time, else a deposit into one of them.
#pragma once

#include "ledger/src/posting/posting_engine.h"
#include "tests/ledger/ledger_fixture.h"

namespace lark::fixture {

inline void PostMixed(ledger::PostingEngine& engine, int i) {
  if (i % 3 == 2) {
    engine.PostTransfer({"Alpha", "Beta", Units(7), Units(7), "Alpha > Beta", Day(2024, 6, 10)});
    return;
  }
  ledger::PostingRequest r;
  r.ac_name = i % 2 ? "Alpha" : "Beta";
  r.amount = Units(10 + i % 7);
  r.details = "Pay";
  r.cost_code = "Fuel";
  r.tran_type = "Paid In";
  r.tran_date = Day(2024, 6, 10);
  engine.PostDeposit(r);
}

}  // namespace lark::fixture
