#include "shell/src/startup/startup_sequence.h"

#include <QFileInfo>

#include <exception>

#include "common/qt/dialogutils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "common/src/stop_signals.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "data/src/locale/engine_locale_qt.h"
#include "data/src/settings_db.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "services/src/upgrades/upgrade_6010_form.h"
#include "shell/src/startup/unclean_end.h"

namespace lark::shell {
namespace {

// File names are appended to the data directory directly.
QString WithSlash(const QString& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

using namespace lark::KLVRegUtils;

// Thrown inside Run to end start-up after a fatal failure (already reported).
struct Fatal {};
// Thrown inside Run when a stop signal has arrived.
struct Stopped {};

// Called before every step that may write or open a window: once a stop
// signal has come, no further step begins.
void StopIfRequested() {
  if (StopRequested()) throw Stopped{};
}

QString BuildText(const RunContext& run) { return QString::number(run.programBuild); }

void Call(const std::function<void()>& hook) {
  StopIfRequested();
  if (hook) hook();
}

}  // namespace

QString VersionLabel(int programBuild) { return "Version " + QString::number(programBuild / 1000.0, 'f', 3); }

StartupSequence::StartupSequence(StartupView& view, StartupHooks hooks) : view_(view), hooks_(std::move(hooks)) {}

StartupSequence::~StartupSequence() { Shutdown(); }

StartupResult StartupSequence::Run(const std::optional<QString>& firstArgument) {
  try {
    // A fresh run's context, so a second start-up in one process begins from nothing.
    run_ = NewRunContext();
    // Index orders and filter texts follow the user's locale.
    ApplyEngineLocaleFromQt();
    dm_ = std::make_unique<data::TDM>();
    dc_ = std::make_unique<data::Tdc>();
    // The buttons stay hidden until the data set is open and checked.
    view_.HideButtons();
    StopIfRequested();
    if (!FirstRun(firstArgument)) return StartupResult::Fatal;
    StopIfRequested();
    if (!SetDir(firstArgument)) return StartupResult::Fatal;
    StopIfRequested();
    if (!readOnly_) {
      marker_ = std::make_unique<RunMarker>(run_.dataDir.value_or(QString()));
      checkDue_ = marker_->Begin();
    }
    // After an upgrade that did not finish the recorded build stays as it
    // was, so that the next start tries the upgrade again.
    if (UpgradeCheck() &&
        !RegWriteString("HKLM", run_.registryKey, "MainBuild", true, BuildText(run_)))
      PlainMessage("Registry Error");
    view_.SetVersionLabel(VersionLabel(run_.programBuild));
    StopIfRequested();
    if (!VerCheck()) return StartupResult::Fatal;
    // After a run that did not end cleanly the books are checked before due
    // processing posts anything on top of them.
    StopIfRequested();
    if (checkDue_) checkDue_ = CheckAfterUncleanEnd(*dm_) == RecoveryResult::Failed;
    if (!readOnly_) Call(hooks_.updateAccounts);
    StopIfRequested();
    if (!LoginCheck()) return StartupResult::Fatal;
    StopIfRequested();
    CheckFinYear();
    StopIfRequested();
    view_.SetDateLabel("Date: " + DateToShortText(data::Today()));
    if (settingsDB::GetBool(*dm_, "overdrawn")) Call(hooks_.checkOverdrawn);
    // The working tables and caches are built before anything reads them.
    FriendlyNames::BuildFriendlyNames(*dm_, *dc_);
    friendlyBuilt_ = true;
    data::CreateWorkingTables(*dm_, *dc_);
    workingBuilt_ = true;
    Call(hooks_.generateReminders);
    Call(hooks_.loadReminderDisplay);
    StopIfRequested();
    if (hooks_.rebuildCostCodeCache) hooks_.rebuildCostCodeCache();
    else ledger::RebuildCostCodeCache(*dm_, *dc_);
    if (!readOnly_) Call(hooks_.archiveIfDue);
    Call(hooks_.loadBalanceWatch);
    Call(hooks_.loadFavourites);
    StopIfRequested();
    view_.ShowButtons();
    view_.SelectFirstPage();
    view_.GridTidy();
    RegRecordInstall("Ledgerlark", run_.programDir, view_.DataDirField(), BuildText(run_));
    if (run_.securityQuestionMissing) {
      InfoBox("You need to set a security question and answer for this login ID");
      Call(hooks_.changeSecurityQuestion);
    }
    Call(hooks_.showDuePostings);
    return StartupResult::Ready;
  } catch (const Fatal&) {
    return StartupResult::Fatal;
  } catch (const Stopped&) {
    return StartupResult::Stopped;
  } catch (const SilentAbort&) {
    // A step ended itself after reporting; the program cannot run without
    // the rest of start-up.
    return StartupResult::Fatal;
  } catch (const std::exception& e) {
    // A damaged or unreadable data file, a wrong database password...
    ErrorBox(FailureText(e.what()));
    return StartupResult::Fatal;
  }
}

bool StartupSequence::FirstRun(const std::optional<QString>& firstArgument) {
  const QString path = RegReadString("HKCU", run_.registryKey, "DataPath");
  if (path != "ERROR" && !path.isEmpty()) return true;
  // A data set named on the command line opens for this run on a machine
  // that has none recorded yet, without setting one up.
  if (firstArgument && !firstArgument->isEmpty() && QFileInfo::exists(WithSlash(*firstArgument) + data::kMarkerFile))
    return true;
  const QString v5 = RegReadString("HKLM", "Ledgerlark", "DataPath");
  if (!hooks_.firstTimeSetup) return true;
  // The wizard makes the data set with a data module of its own.
  dc_.reset();
  dm_.reset();
  const bool go_on = hooks_.firstTimeSetup(v5 != "ERROR" && !v5.isEmpty());
  dm_ = std::make_unique<data::TDM>();
  dc_ = std::make_unique<data::Tdc>();
  return go_on;
}

bool StartupSequence::SetDir(const std::optional<QString>& firstArgument) {
  QString dir = RegReadString("HKCU", run_.registryKey, "DataPath");
  // The key is created here: no installer writes it beforehand.
  if (!RegWriteString("HKLM", run_.registryKey, "Version", true, "6.1"))
    PlainMessage("Registry Error - Unable to write verion info");
  // "ERROR" (no value) is never written back: the next start would take it
  // for a data directory and never offer first-time setup again.
  if (dir != "ERROR" && !dir.isEmpty() && !RegWriteString("HKCU", run_.registryKey, "DataPath", true, dir))
    PlainMessage("Registry Error - Unable to write data location");
  if (firstArgument && !firstArgument->isEmpty()) {
    dir = WithSlash(*firstArgument);
    WarningBox("Debug Override - Datapath forced to: " + *firstArgument);
    if (!QFileInfo::exists(dir + data::kMarkerFile)) ErrorBox("Debug path incorrect");
    StopIfRequested();
  }
  view_.SetDataDirField(dir);
  run_.dataDir = dir;
  switch (dm_->BindDatabases(QStringToWin1252(dir))) {
    case data::BindResult::Bound: return OpenDataSet(dir);
    case data::BindResult::DataPathError: return false;
    case data::BindResult::MarkerMissing:
      PlainMessage("Major Error - Set DataPath");
      PlainMessage(dir + "\n\nThis folder holds no data set (\"" + data::kMarkerFile +
                   "\" is missing). Restore the data folder from a backup, or start Ledgerlark with the data "
                   "directory as its first argument.");
      return false;
  }
  return false;
}

bool StartupSequence::OpenDataSet(const QString& dir) {
  // Nothing may be written to a data set that lacks files: opening one would
  // make it anew, empty.
  const std::vector<std::string> missing = dm_->MissingDatabaseFiles();
  if (!missing.empty()) {
    QStringList names;
    for (const std::string& m : missing) names << QStringFromWin1252(m);
    ErrorBox("The data directory " + dir + " lacks the database file" + (names.size() > 1 ? "s " : " ") +
             names.join(", ") +
             ". Nothing has been changed. Restore the missing files from a backup of the data folder.");
    return false;
  }
  // A damaged file or a wrong password shows here, before anything is written.
  const std::vector<std::string> readOnly = dm_->OpenDatabases();
  readOnly_ = !readOnly.empty();
  run_.dataSetReadOnly = readOnly_;
  if (readOnly_)
    WarningBox("The data set in " + dir +
               " is open in another copy of Ledgerlark, or its files may not be written. It has been opened "
               "read-only: you can look at your data, but nothing you change can be saved.");
  return true;
}

bool StartupSequence::UpgradeCheck() {
  QString text = RegReadString("HKLM", run_.registryKey, "MainBuild");
  bool ok = false;
  int build = text.toInt(&ok);
  if (!ok) {
    RegWriteString("HKLM", run_.registryKey, "MainBuild", true, BuildText(run_));
    text = RegReadString("HKLM", run_.registryKey, "MainBuild");
    build = text.toInt(&ok);
    if (!ok) build = run_.programBuild;  // registry not writable: nothing to upgrade from
  }
  // A data set converted by carrydown says so itself: first-time setup
  // starts carrydown before any build is recorded on the machine.
  build = services::DataSetBuild(*dm_, build);
  if (build < run_.programBuild) {
    WarningBox("Table upgrade required");
    StopIfRequested();
    if (hooks_.tableUpgrade) hooks_.tableUpgrade(build);
    StopIfRequested();
    // The upgrade records the build when it is done.
    return RegReadString("HKLM", run_.registryKey, "MainBuild").toInt() >= run_.programBuild;
  }
  return true;
}

bool StartupSequence::VerCheck() {
  if (settingsDB::GetText(*dm_, "Version") != "6.11") {
    ErrorBox("The version of the datafiles do not match this program.");
    return false;
  }
  if (!readOnly_ && !settingsDB::KeyExists(*dm_, "Software")) settingsDB::SetText(*dm_, "Software", "Bank");
  return true;
}

bool StartupSequence::LoginCheck() {
  const bool required = !settingsDB::KeyExists(*dm_, "Security") || settingsDB::GetBool(*dm_, "Security");
  if (required && hooks_.login) {
    const LoginOutcome r = hooks_.login();
    view_.SetUserField(r.userName);
    run_.currentUser = r.userName;
    run_.securityQuestionMissing = r.securityQuestionMissing;
    view_.SetLevelField(r.level);
  } else {
    // Until the login window exists a required login cannot be asked for; the
    // run continues as for a data set without login.
    view_.SetUserField("N/A");
    view_.SetLevelField("admin");
  }
  if (view_.LevelField() == "fail") return false;
  return true;
}

void StartupSequence::CheckFinYear() {
  if (readOnly_) return;
  ledger::CheckFinYear(*dm_, [this] { Call(hooks_.financialYearStart); });
}

void StartupSequence::Shutdown() {
  try {
    if (dc_) {
      if (friendlyBuilt_) FriendlyNames::DropFriendlyNames(*dc_);
      if (workingBuilt_) data::DropWorkingTables(*dc_);
    }
    friendlyBuilt_ = workingBuilt_ = false;
    // Every operation was saved when it ended: a failure while the files
    // close is told as such, not as work that was lost.
    if (dm_) {
      for (const std::string& f : dm_->CloseDatabases())
        WarningBox(QString::fromStdString(data::TDM::SavedButClosingFailed(f)));
      dm_->Session().Close();
    }
    if (marker_ && !checkDue_) marker_->End();
  } catch (const std::exception& e) {
    ErrorBox(FailureText(e.what()));
  }
  marker_.reset();
  dc_.reset();
  dm_.reset();
}

}  // namespace lark::shell
