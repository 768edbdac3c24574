// The rules of the table-upgrade window TUpgrade6010Form: bringing a data set
// written by an earlier build of version 6 (or converted by carrydown, whose
// tables have the 6.0 layout) to the current tables, level by level (6100,
// 6110, 6120), converting the settings kept as text into typed settings, and
// recording "Version" 6.11 and "MainBuild".
//
// The whole upgrade is one commit over the eight databases: a kill or a
// failure at any step leaves the data set as it was before, and the next
// start runs it again. Each step also looks first whether its change is there
// already and then does nothing, so running a level again on tables that have
// it changes no record.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr int kUpgradeSteps = 11;  // the progress bar's maximum

// The build whose tables the data set has: the recorded "MainBuild", unless
// the data set's own "Version" is "6.0" (converted by carrydown, whose
// tables predate every upgrade), which counts as a build below 6100.
int DataSetBuild(data::TDM& dm, int recordedBuild);

struct UpgradeObserver {
  std::function<void(const QString&)> status;  // LStatus
  std::function<void(int)> progress;           // the bar, 0..kUpgradeSteps
};

struct UpgradeOutcome {
  bool ok = false;
  QString message;       // why the upgrade failed; empty when ok
  QStringList skipped;   // settings whose text could not be read, one line each
  // What the data set check found once the upgrade was done: balances and
  // cost code totals that disagree with the transactions, and the like, one
  // line each; empty when the books agree with their rows.
  QStringList findings;
};

class Upgrade6010 {
 public:
  // today is the archive date given to closed accounts; programBuild is
  // written to "MainBuild" when done.
  Upgrade6010(data::TDM& dm, TDateTime today, int programBuild, QString registryKey);

  // Runs every level above fromBuild up to toBuild (0: the program's build)
  // and records toBuild as "MainBuild". Never throws; on failure nothing of
  // the upgrade is kept and "MainBuild" is left as it was.
  UpgradeOutcome Run(int fromBuild, const UpgradeObserver& observer = {}, int toBuild = 0);

  // The user's answer to the findings of a finished upgrade: rebuild true
  // writes every balance and cost code total from the transactions. The
  // choice is recorded in the setting "BooksCheck" ("rebuilt" or "kept",
  // with today's date). Returns why it failed; empty when done.
  QString ResolveFindings(bool rebuild);

 private:
  data::TDM& dm_;
  TDateTime today_;
  int programBuild_;
  QString registryKey_;
};

}  // namespace lark::services
