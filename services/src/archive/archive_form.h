// The archive run behind the "Archiving..." window: transactions dated
// before the cut-off move from TTransact to TArchTransact, then closed
// accounts closed before the cut-off move from TAccounts to TArchAccounts.
//
// Every row is copied and deleted inside one batch of commits spanning the
// live and the archive database, a batch every few hundred rows: after a
// kill or a power loss at any moment each row is in exactly one of the two
// tables, and the next run carries on where the last whole batch ended.
// Balances, AcTot and cost code totals are never touched. A cancelled run
// commits the rows moved so far (each whole) and stops; it leaves "LastArch"
// alone, so the next start-up finishes the work.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr int kArchiveRowsPerCommit = 500;

struct ArchiveCounts {
  int processed = 0;  // transactions visited
  int archived = 0;   // transactions moved and committed
};

struct ArchiveOutcome {
  int liveBefore = 0;
  ArchiveCounts counts;
  int liveAfter = 0;
  int accountsArchived = 0;
  // Closed before the cut-off but kept: transactions in TTransact still
  // name them, or the archive already holds an account with their code.
  int accountsKept = 0;
  bool cancelled = false;
  // Why the run stopped; what was committed before stays moved.
  std::optional<QString> error;
  bool Finished() const { return !cancelled && !error; }
};

class ArchiveRun {
 public:
  using Progress = std::function<void(const ArchiveCounts&)>;

  ArchiveRun(data::TDM& dm, TDateTime today, int rowsPerCommit = kArchiveRowsPerCommit);

  // Rows in TTransact now.
  int LiveCount();
  // The whole run. `progress` is called from the running thread whenever the
  // processed or the archived count reaches a multiple of ten and after
  // every commit; `cancel` is read between rows.
  ArchiveOutcome Run(const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

  TDateTime CutOff() const { return cutOff_; }

 private:
  // False when cancelled.
  bool MoveTransactions(ArchiveOutcome& out, const Progress& progress, const std::atomic<bool>* cancel);
  void MoveAccounts(ArchiveOutcome& out);

  data::TDM& dm_;
  TDateTime today_;
  TDateTime cutOff_;
  int rowsPerCommit_;
};

// The counter texts of the window: "Wait" until a count is known.
inline constexpr char kWaitText[] = "Wait";
inline constexpr char kProcessingText[] = "Processing";
// The box after a cancelled run.
inline constexpr char kCancelledText[] = "Archiving cancelled. The transactions archived so far stay in the archive.";
// The error box after a run that stopped on a failure.
QString ArchiveFailureText(const QString& reason);

}  // namespace lark::services
