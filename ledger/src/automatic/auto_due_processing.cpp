#include "ledger/src/automatic/auto_due_processing.h"

#include <optional>
#include <vector>

#include "common/qt/run_context.h"
#include "common/qt/dialogutils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/data_module.h"
#include "data/src/own_reminder_table.h"
#include "data/src/table_handle.h"
#include "ledger/src/automatic/balance_history.h"
#include "ledger/src/automatic/due_run_postings.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {
namespace {

constexpr char kLastAcRun[] = "LastAcRun";

const char* WatchdogText(AutoKind kind) {
  switch (kind) {
    case AutoKind::Credit: return "Warning -AutoCredit was terminated by Watchdog";
    case AutoKind::Debit: return "Warning -Autodebit was terminated by Watchdog";
    case AutoKind::Transfer: break;
  }
  return "Warning -AutoTran was terminated by Watchdog";
}

std::optional<data::AccountRow> AccountOrMessage(data::TDM& dm, int code) {
  std::optional<data::AccountRow> a = data::FindAccountByCode(dm, code);
  if (!a) PlainMessage("Balance not found");
  return a;
}

// The due date advanced and the run-out rule applied, written back.
void Advance(data::TDM& dm, AutoKind kind, AutoInstruction row) {
  const TDateTime next = NextDueDate(row.period, row.tranDate, row.dayOfMonth);
  if (RunsOut(row, next)) row.expired = kStopped;
  row.tranDate = next;
  UpdateInstruction(dm, kind, row);
}

bool PostDueSingle(data::TDM& dm, AutoKind kind, const AutoInstruction& row, TDateTime today,
                   PostingEngine& engine) {
  const QString costCode =
      CheckAutoCostCode(dm, row.costCode, KindInfo(kind).kindWord, row.details, row.tranDate, today);
  const std::optional<data::AccountRow> account = AccountOrMessage(dm, row.acCode);
  if (!account) return false;
  AutoPosting p;
  p.ac_name = account->name;
  p.amount = row.amount;
  p.details = row.details;
  p.cost_code = costCode;
  p.tran_date = row.tranDate;
  p.auto_tran_id = row.postStamp;
  try {
    if (kind == AutoKind::Credit) engine.PostAutoCredit(p);
    else engine.PostAutoDebit(p);
  } catch (const SilentAbort&) {
    return false;  // the engine has shown its box
  }
  Advance(dm, kind, row);
  return true;
}

}  // namespace

TDateTime ReadLastAcRun(const RunContext& run) { return KLVRegUtils::RegReadDate("HKCU", run.registryKey, kLastAcRun); }

void WriteLastAcRun(const RunContext& run, TDateTime day) {
  KLVRegUtils::RegWriteDate("HKCU", run.registryKey, kLastAcRun, day);
}

QString CheckAutoCostCode(data::TDM& dm, const QString& costCode, const QString& kindWord, const QString& details,
                          TDateTime due, TDateTime today) {
  // An empty cost code (a credit saved without one) has no totals either.
  if (costCode == kNoCostCode || costCode.isEmpty()) return kNoCostCode;
  if (CostCodeExistsInYear(dm, costCode, FinYearOf(dm, due))) return costCode;
  WarningBox("Please update costcode for " + details + " in " + kindWord +
             " Auto Transactions as cost code does not exist in this Financial Year");
  data::OwnReminderRow reminder;
  reminder.period = "One off";
  reminder.nextTranDate = DateOf(today);
  reminder.dayOfMonth = 1;
  reminder.details = "Auto Transactions " + kindWord + ": Update CostCode for " + details;
  data::AppendOwnReminder(dm, reminder);
  return kNoCostCode;
}

bool PostDueCredit(data::TDM& dm, const AutoInstruction& row, TDateTime today, PostingEngine& engine) {
  return PostDueSingle(dm, AutoKind::Credit, row, today, engine);
}

bool PostDueDebit(data::TDM& dm, const AutoInstruction& row, TDateTime today, PostingEngine& engine) {
  return PostDueSingle(dm, AutoKind::Debit, row, today, engine);
}

bool PostDueTransfer(data::TDM& dm, const AutoInstruction& row, PostingEngine& engine) {
  // Both accounts are found before either leg is written, so a missing
  // receiving account cannot leave the paying leg posted on its own.
  const std::optional<data::AccountRow> from = AccountOrMessage(dm, row.acCode);
  if (!from) return false;
  const std::optional<data::AccountRow> to = AccountOrMessage(dm, row.toAcCode);
  if (!to) return false;
  AutoPosting p;
  p.ac_name = from->name;
  p.to_name = to->name;
  p.amount = row.amount;
  p.details = row.details;
  p.tran_date = row.tranDate;
  p.auto_tran_id = row.postStamp;
  try {
    engine.PostAutoTransfer(p);
  } catch (const SilentAbort&) {
    return false;
  }
  Advance(dm, AutoKind::Transfer, row);
  return true;
}

bool ProcessDue(data::TDM& dm, AutoKind kind, TDateTime today, PostingEngine& engine, int& postings) {
  const std::string live = engine::FilterEquals(autoinstr::kExpired, kLive);
  const TDateTime tomorrow = DateOf(today) + 1;
  int passes = 0;
  bool posted = true;
  while (posted && passes < kWatchdogPasses) {
    posted = false;
    {
      // One commit per database file for the whole pass, at the end of this
      // scope: after a crash a pass is there with every posting and every
      // advanced due date, or not at all, so no occurrence is posted without
      // its advance (and again at the next start). A failed commit shows the
      // engine's message, as a failed table close does.
      engine::TTblBatch batch(dm.AllDatabases());
      // The pass works on a list taken before it starts, so a posting that
      // moves or hides its row cannot make the walk skip or repeat one.
      for (const AutoInstruction& row : Instructions(dm, kind, live)) {
        if (!(row.tranDate < tomorrow) || !row.IsLive()) continue;
        if (RunsOut(row, row.tranDate)) {
          // A first due date on or after the stop date (a start shortly
          // before the stop): the instruction has run out without an
          // occurrence, as one whose next date passes the stop does.
          AutoInstruction stopped = row;
          stopped.expired = kStopped;
          UpdateInstruction(dm, kind, stopped);
          continue;
        }
        posted = true;
        const bool ok = kind == AutoKind::Transfer ? PostDueTransfer(dm, row, engine)
                                                   : PostDueSingle(dm, kind, row, today, engine);
        if (!ok) return false;
        ++postings;
      }
    }
    ++passes;
  }
  if (passes >= kWatchdogPasses) PlainMessage(WatchdogText(kind) + QString::number(passes));
  return true;
}

DueRunReport ProcessDueInstructions(data::TDM& dm, const RunContext& run, TDateTime today, const DueRunHooks& hooks) {
  DueRunReport report;
  today = DateOf(today);
  const TDateTime lastRun = ReadLastAcRun(run);
  if (lastRun != *EncodeDate(1900, 1, 1) && today - lastRun > kLastRunGuardDays) {
    WarningBox(
        "Automatic Transactions not run for over 6 months - check system date is correct - Aborting "
        "AutoTransactions");
    // Without a way on, the date tested is never moved and nothing would
    // ever be posted again: a user whose date is right catches up now.
    if (WarnYesNo(kCatchUpQuestion) != Answer::Yes) {
      report.outcome = DueRunOutcome::NotRunForSixMonths;
      return report;
    }
  }
  WriteLastAcRun(run, today);
  const bool bound = hooks.rebind ? hooks.rebind()
                                  : dm.BindDatabases(dm.DataDir()) != data::BindResult::MarkerMissing;
  if (!bound) {
    PlainMessage("Database location error");
    report.outcome = DueRunOutcome::DatabaseLocationError;
    return report;
  }
  PostingEngine engine(dm, nullptr, hooks.now);
  // What this run posts is listed for the user afterwards (and again from
  // the menu), found by the time of posting.
  report.from = WholeSecond(hooks.now());
  const auto record = [&] {
    report.to = WholeSecond(hooks.now());
    if (report.postings > 0) RecordDueRun(dm, report.from, report.to);
  };
  for (AutoKind kind : {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer}) {
    if (!ProcessDue(dm, kind, today, engine, report.postings)) {
      report.outcome = DueRunOutcome::BalanceNotFound;
      record();
      return report;
    }
    // The wait lets the user follow the progress; with nothing posted there
    // is nothing to follow, and every start would be slower for it.
    if (hooks.pause && report.postings > 0) hooks.pause();
    if (hooks.phaseDone) hooks.phaseDone();
  }
  record();
  if (hooks.snapshot) hooks.snapshot();
  else UpdateBalanceHistory(dm, today);
  return report;
}

}  // namespace lark::ledger
