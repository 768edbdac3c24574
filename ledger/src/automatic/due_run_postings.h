// What the due processing of a start-up posted ("since last run"): every
// transaction a standing instruction posted in that run, with the
// instruction it came from, and the totals per account. The run is recorded
// in the settings by the time span of its postings, so the list of the last
// run that posted anything can be opened again later.
#pragma once

#include <QString>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "ledger/src/automatic/auto_instructions.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

// Settings keys of the last run that posted: the first and last PostStamp.
inline constexpr char kLastDueRunFrom[] = "LastDueRunFrom";
inline constexpr char kLastDueRunTo[] = "LastDueRunTo";

struct DuePosting {
  TDateTime postStamp = 0;
  TDateTime tranDate = 0;
  int acCode = 0;
  QString account;
  QString currency;  // a foreign account's currency; empty for the home one
  QString details;
  Money amount;  // in less out: below zero for money paid out
  QString costCode;
  QString tranType;
  TDateTime autoTranID = 0;  // the instruction's PostStamp
  bool instructionFound = false;
  AutoKind kind = AutoKind::Credit;
  QString instruction;  // "Auto Debit: Council Tax", or why there is none
};

struct DueAccountTotal {
  QString account;
  QString currency;
  Money total;
  int postings = 0;
};

struct DueRunList {
  TDateTime from = 0, to = 0;  // 0 when no run has posted anything
  std::vector<DuePosting> rows;         // by date, then account
  std::vector<DueAccountTotal> totals;  // by account name
};

void RecordDueRun(data::TDM& dm, TDateTime from, TDateTime to);
// The postings of instructions stamped from `from` to `to`.
DueRunList DueRunPostings(data::TDM& dm, TDateTime from, TDateTime to);
// The recorded last run's postings; empty when none is recorded.
DueRunList LastDueRunPostings(data::TDM& dm);

// "Auto Credit: Salary" for the instruction, or a note that it is gone.
QString InstructionText(AutoKind kind, const QString& details);

}  // namespace lark::ledger
