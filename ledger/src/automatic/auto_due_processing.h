// Posting the due standing instructions once per start-up, before login:
// the guard on the last run ("LastAcRun" in the registry), then credits,
// debits and transfers, each instruction caught up one occurrence per pass,
// at most 40 passes per kind. Every posting goes through the posting engine
// with the instruction's PostStamp as the row's AutoTranID and the due date
// as its TranDate; the instruction's due date then advances and the run-out
// rule applies.
#pragma once

#include <QString>
#include <functional>

#include "common/src/datetime.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark {
struct RunContext;
}
namespace lark::data {
class TDM;
}

namespace lark::ledger {

// Passes per kind before the watchdog ends the phase.
inline constexpr int kWatchdogPasses = 40;
// Last run further back than this: nothing is posted.
inline constexpr int kLastRunGuardDays = 182;
// Asked after the warning that the last run lies further back: Yes posts
// what is due and catches up, No leaves it for the next start.
inline constexpr char kCatchUpQuestion[] =
    "If the system date is correct, post the automatic transactions that are due up to today now?";

// What the caller plugs in; every member may be left empty.
struct DueRunHooks {
  // Binds the database files again; false when "Lookups.sdb" is missing.
  // Empty: the data module binds its own data directory again.
  std::function<bool()> rebind;
  // After each of the three phases (the progress bar's step).
  std::function<void()> phaseDone;
  // The short wait between the phases, once something has been posted.
  std::function<void()> pause;
  // The monthly balance-history snapshot taken at the end of a full run.
  // Empty: UpdateBalanceHistory.
  std::function<void()> snapshot;
  PostingEngine::Clock now = SystemNow;
};

enum class DueRunOutcome {
  Ran,
  NotRunForSixMonths,     // the warning was shown; nothing posted
  DatabaseLocationError,  // "Lookups.sdb" missing; nothing posted
  BalanceNotFound,        // an instruction's account is missing; later phases skipped
};

struct DueRunReport {
  DueRunOutcome outcome = DueRunOutcome::Ran;
  int postings = 0;  // occurrences posted (a transfer counts once)
  // The PostStamps of this run's postings lie from `from` to `to`; both 0
  // when the run stopped before posting.
  TDateTime from = 0, to = 0;
};

// The whole run; the guard on the last run is kept under the run's registry
// key. Boxes go through the prompter of dialogutils.
DueRunReport ProcessDueInstructions(data::TDM& dm, const RunContext& run, TDateTime today,
                                    const DueRunHooks& hooks = {});

// The cost code an occurrence due on `due` posts with: the instruction's own,
// or "[none]" when it does not exist in the due date's financial year, with a
// warning and a one-off own reminder for today. `kindWord` is "Credit" or
// "Debit".
QString CheckAutoCostCode(data::TDM& dm, const QString& costCode, const QString& kindWord, const QString& details,
                          TDateTime due, TDateTime today);

// Posts one occurrence of each due live instruction of one kind per pass
// until a pass posts nothing or the watchdog stops it. False when an account
// was missing ("Balance not found" has been shown).
bool ProcessDue(data::TDM& dm, AutoKind kind, TDateTime today, PostingEngine& engine, int& postings);

// One occurrence of `row`, then its advance; false when an account is
// missing ("Balance not found" shown, nothing written).
bool PostDueCredit(data::TDM& dm, const AutoInstruction& row, TDateTime today, PostingEngine& engine);
bool PostDueDebit(data::TDM& dm, const AutoInstruction& row, TDateTime today, PostingEngine& engine);
bool PostDueTransfer(data::TDM& dm, const AutoInstruction& row, PostingEngine& engine);

// Registry access to the day of the last run (1 January 1900 when never).
TDateTime ReadLastAcRun(const RunContext& run);
void WriteLastAcRun(const RunContext& run, TDateTime day);

}  // namespace lark::ledger
