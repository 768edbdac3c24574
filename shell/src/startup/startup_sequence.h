// Start-up and shut-down of the main program, driven by the main window
// (Tmain1::FormActivate and FormClose) through StartupView. The steps whose
// functions live in other subsystems are called through StartupHooks; a hook
// that is not set is skipped.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "common/qt/run_context.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::shell {

class RunMarker;

// What the main window shows and hides during start-up.
class StartupView {
 public:
  virtual ~StartupView() = default;
  virtual void HideButtons() {}
  virtual void ShowButtons() {}
  virtual void SetDataDirField(const QString& text) = 0;
  virtual QString DataDirField() const = 0;
  virtual void SetVersionLabel(const QString& text) = 0;
  virtual void SetDateLabel(const QString& text) = 0;
  virtual void SetUserField(const QString& text) = 0;
  virtual void SetLevelField(const QString& text) = 0;
  virtual QString LevelField() const = 0;
  virtual void SelectFirstPage() {}
  virtual void GridTidy() {}
};

struct LoginOutcome {
  QString userName;
  QString level;  // "admin", "norm" or "fail"
  bool securityQuestionMissing = false;
};

// Filled in by the subsystems that own these steps.
struct StartupHooks {
  // First-time setup window; the flag says a version-5 installation exists
  // (import button shown, first "Next" captioned "No Import"). False ends
  // the program without a message (the import program was started). It runs
  // while no data module exists, as it makes one of its own.
  std::function<bool(bool v5Installed)> firstTimeSetup;
  // Table upgrade window, from the build whose tables the data set has;
  // brings the tables up to date and writes "MainBuild".
  std::function<void(int fromBuild)> tableUpgrade;
  // Due automatic transactions and the monthly balance-history snapshot.
  std::function<void()> updateAccounts;
  // Login window, run when a login is required.
  std::function<LoginOutcome()> login;
  // Financial-year start window, run when no start month is set and there
  // are at most four transactions.
  std::function<void()> financialYearStart;
  // Overdrawn-accounts warning, run when "overdrawn" is set.
  std::function<void()> checkOverdrawn;
  // Reminders: generation of the due ones, then the display cache.
  std::function<void()> generateReminders;
  std::function<void()> loadReminderDisplay;
  // Replaces the rebuild of the cost code cache (tests).
  std::function<void()> rebuildCostCodeCache;
  // Archiving window, which runs when archiving is due.
  std::function<void()> archiveIfDue;
  std::function<void()> loadBalanceWatch;
  std::function<void()> loadFavourites;
  // Changing the security question and answer (after the login found none).
  std::function<void()> changeSecurityQuestion;
  // What this start's due processing posted, shown once the user has logged
  // in (nothing when it posted nothing).
  std::function<void()> showDuePostings;
};

// Stopped: a stop signal arrived (common/src/stop_signals.h); start-up ended
// before its next step and the program ends as closing it would.
enum class StartupResult { Ready, Fatal, Stopped };

class StartupSequence {
 public:
  StartupSequence(StartupView& view, StartupHooks hooks = {});
  ~StartupSequence();

  // Steps 1 to 20. firstArgument is the program's first command-line
  // argument, if any. Fatal: the message has been shown and the program must
  // end; no later step has run. Stopped: a stop signal arrived; no step
  // begins after it (a box open when it came is closed and has no effect).
  StartupResult Run(const std::optional<QString>& firstArgument);
  // Deletes the in-memory tables and closes the table-engine session. Safe
  // after a fatal start-up and when called twice. A clean close removes the
  // mark of this run from the data set, unless a check it owes is still due.
  void Shutdown();

  StartupHooks& Hooks() { return hooks_; }
  // The data module and the cache module once start-up has made them; they
  // live until Shutdown.
  data::TDM* DataModule() { return dm_.get(); }
  data::Tdc* CacheModule() { return dc_.get(); }
  // The run's context; Run starts it afresh, first-time setup and the login
  // fill it in.
  RunContext& Context() { return run_; }
  // The data set could only be opened read-only (open in another copy of the
  // program, or its files may not be written): start-up wrote nothing.
  bool ReadOnly() const { return readOnly_; }

 private:
  bool FirstRun(const std::optional<QString>& firstArgument);
  bool OpenDataSet(const QString& dir);
  bool SetDir(const std::optional<QString>& firstArgument);
  // False when an upgrade was due and did not record the program's build.
  bool UpgradeCheck();
  bool VerCheck();
  bool LoginCheck();
  void CheckFinYear();

  StartupView& view_;
  StartupHooks hooks_;
  RunContext run_;
  std::unique_ptr<data::TDM> dm_;
  std::unique_ptr<data::Tdc> dc_;
  bool friendlyBuilt_ = false, workingBuilt_ = false;
  bool readOnly_ = false;
  std::unique_ptr<RunMarker> marker_;  // only while this run writes the data set
  bool checkDue_ = false;              // an earlier run did not end cleanly; not yet checked
};

// "Version 6.120" for build 6120.
QString VersionLabel(int programBuild);

}  // namespace lark::shell
