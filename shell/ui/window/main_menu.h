// The main window, the program's hub: its menus and buttons open every other
// window, it shows the reminders, the watched balances, the favourites, the
// user, level, data directory, version and date. Start-up runs in
// FormActivate, once, when the window is first activated; shut-down in
// FormClose, when it closes.
//
// Every function is known by a key (its action's or button's name, see
// shell/src/window/main_menu.h). A function does nothing and is disabled until
// Connect gives it the code that opens its window (shell/ui/window/main_menu_openers.cpp).
#pragma once

#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

#include "shell/src/window/favourites.h"
#include "shell/src/startup/startup_sequence.h"
#include "ledger/src/watch/balance_watch_list.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace lark {
namespace data {
class TDM;
class Tdc;
class TblTableModel;
}  // namespace data

class Tmain1 : public QMainWindow, public shell::StartupView {
  Q_OBJECT
 public:
  explicit Tmain1(QWidget* parent = nullptr);
  ~Tmain1() override;

  bool activated() const { return activated_; }
  // Filled before the window is shown.
  shell::StartupHooks& Hooks() { return sequence_->Hooks(); }
  // Ends the program after a fatal start-up failure; tests replace it.
  std::function<void(int exitCode)> endProgram;
  // Called once start-up has made the window ready.
  std::function<void()> onReady;
  shell::StartupResult startupResult() const { return result_; }
  // The running data module and cache module; nullptr before start-up made
  // them.
  data::TDM* DataModule() { return sequence_->DataModule(); }
  data::Tdc* CacheModule() { return sequence_->CacheModule(); }
  // The run's context: directories, user and flags start-up found.
  RunContext& Context() { return sequence_->Context(); }

  // Gives a function the code that opens its window and enables it.
  using Opener = std::function<void()>;
  void Connect(const QString& key, Opener opener);
  bool IsConnected(const QString& key) const { return openers_.contains(key); }
  // Runs a function the way its menu entry or button does: the test made
  // before opening, hiding the panels, the window, showing them again.
  void RunFunction(const QString& key);
  void BackUpClick();
  void RestoreClick();
  // The action of a menu entry, by key; nullptr for a button-only function.
  QAction* ActionFor(const QString& key) const { return actions_.value(key); }

  void FavButtonCall(int index);  // 0..3
  // Each favourite shows its function's caption and is enabled only when
  // that function can open: a favourite never does nothing.
  void RefreshFavouriteButtons();
  void LoadFavourites();
  const shell::Favourites& favourites() const { return favourites_; }
  void SetFavourites(const shell::Favourites& f) {
    favourites_ = f;
    RefreshFavouriteButtons();
  }
  // The favourite functions whose report can open now.
  QStringList AvailableFavourites() const;
  // The balance-watch list shown in the watch area; postings keep it current.
  ledger::TBalanceWatchs& Watch() { return watch_; }
  // Shows the overdrawn accounts whose warning is set; no window when none.
  void CheckOverdrawn();
  // The reminder grid is shown over the display cache once it exists.
  void AttachReminderGrid();
  // Shows the display cache again after reminders were cleared or made.
  void ReloadReminders();
  void SetWorking(bool on);

  // StartupView.
  void HideButtons() override;
  void ShowButtons() override;
  void SetDataDirField(const QString& text) override;
  QString DataDirField() const override;
  void SetVersionLabel(const QString& text) override;
  void SetDateLabel(const QString& text) override;
  void SetUserField(const QString& text) override;
  void SetLevelField(const QString& text) override;
  QString LevelField() const override;
  void SelectFirstPage() override;
  void GridTidy() override;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  QWidget* BuildTransactionsPanel(QWidget* parent);
  QWidget* BuildReportsPanel(QWidget* parent);
  void AddFunctionButton(QWidget* parent, const char* name, const QString& caption, const QString& key);
  void SetFunctionEnabled(const QString& key, bool on);
  // Whether the user may run the function now: not an administrator's
  // function for another level, not a writing function in a read-only run.
  bool Allowed(const QString& key) const;
  bool ReadOnlyRun();
  void GateReadOnly();
  void ShowWatch();
  void FormActivate();
  void FormClose();

  bool activated_ = false;
  bool starting_ = false, closeRequested_ = false;
  bool adminGated_ = false;
  bool readOnlyGated_ = false;
  shell::StartupResult result_ = shell::StartupResult::Fatal;
  std::unique_ptr<shell::StartupSequence> sequence_;
  QMap<QString, Opener> openers_;
  QMap<QString, QAction*> actions_;
  QMultiMap<QString, QPushButton*> buttons_;  // by function key
  shell::Favourites favourites_;
  ledger::TBalanceWatchs watch_;
  QPushButton* favButtons_[4] = {};
  QLabel* versionLabel_ = nullptr;
  QLabel* workingLabel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QWidget* panelTransactions_ = nullptr;
  QWidget* panelReports_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QPushButton* editFavs_ = nullptr;
  QPushButton* changeWatch_ = nullptr;
  QLineEdit* watchNames_[4] = {};
  QLineEdit* watchValues_[4] = {};
  QLabel* watchStatus_ = nullptr;
  QTableView* reminders_ = nullptr;
  std::unique_ptr<data::TblTableModel> reminderModel_;
  QPushButton* processReminders_ = nullptr;
  QList<QWidget*> userFields_;  // labels and fields of user, level and data directory
  QLineEdit* userField_ = nullptr;
  QLineEdit* levelField_ = nullptr;
  QLineEdit* dataDirField_ = nullptr;
};

}  // namespace lark
