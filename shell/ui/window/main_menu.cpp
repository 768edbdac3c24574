/*
 * Builds the main window from the shell's menu and button tables, where each function key maps to
 * a menu action, any number of buttons and an opener registered by Connect. RunFunction is the one
 * path by which actions, buttons and favourites start a function: it applies the admin and
 * read-only gates and hides the panels while a window-opening function runs. Start-up runs once,
 * on the first activation or show, through the startup sequence, and a close request waits until
 * it finishes. After each function, ShowButtons reattaches the reminders grid, applies the gates
 * and refreshes the balance watch and favourite buttons.
 */
#include "shell/ui/window/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "data/ui/access_keys.h"
#include "common/qt/secrets.h"
#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/text_qt.h"
#include "common/qt/locale_format.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/dataset_backup.h"
#include "data/src/reminder_tables.h"
#include "ledger/src/posting/posting_engine.h"
#include "services/src/restore/restore_data_set.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "shell/src/window/main_menu.h"
#include "shell/ui/window/overdrawn.h"

namespace lark {

using ui::MakeButton;
using ui::MakeLabel;

namespace {

// A display-only field that never takes focus; grey gives the balance-watch value background.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name, bool grey = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  if (grey) e->setStyleSheet("QLineEdit { background: #d4d0c8; }");
  return e;
}

const std::vector<data::GridColumn> kReminderColumns = {
    {data::reminderdisp::kMessagetxt, "Reminders", 85, false},
    {data::reminderdisp::kClear, "Clear", 8, true},
};

}  // namespace

// sequence_ is built with this window, which it drives during start-up; endProgram defaults to
// leaving the event loop with the given code and can be replaced.
Tmain1::Tmain1(QWidget* parent) : QMainWindow(parent), sequence_(std::make_unique<shell::StartupSequence>(*this)) {
  setObjectName("main1");
  setWindowTitle("Ledgerlark");
  resize(980, 680);
  endProgram = [](int code) { QCoreApplication::exit(code); };

  BuildMenus();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* top = new QHBoxLayout();
  versionLabel_ = MakeLabel(central, "LabelBuild");
  workingLabel_ = MakeLabel(central, "LabelWorking", "Working... Please Wait");
  workingLabel_->setVisible(false);
  top->addWidget(versionLabel_);
  top->addStretch(1);
  top->addWidget(workingLabel_);
  layout->addLayout(top);

  auto* panels = new QHBoxLayout();
  panelTransactions_ = BuildTransactionsPanel(central);
  panelReports_ = BuildReportsPanel(central);
  panels->addWidget(panelTransactions_);
  panels->addWidget(panelReports_, 1);
  layout->addLayout(panels, 1);

  auto* info = new QGridLayout();
  auto field = [&](int row, int col, const char* labelName, const QString& caption, QLineEdit*& target,
                   const char* name) {
    QLabel* l = MakeLabel(central, labelName, caption);
    target = ReadOnlyField(central, name);
    info->addWidget(l, row, col);
    info->addWidget(target, row, col + 1);
    // Each label and field is collected so HideButtons and ShowButtons hide and show the user
    // details along with the panels.
    userFields_ << l << target;
  };
  field(0, 0, "LabUser", "Current User", userField_, "username");
  field(0, 2, "LabLevel", "Security Level", levelField_, "adminlevel");
  field(1, 0, "LabDataDir", "Data Directory:", dataDirField_, "EDataDir");
  dateLabel_ = MakeLabel(central, "LDate");
  dateLabel_->setVisible(false);
  info->addWidget(dateLabel_, 1, 3);
  layout->addLayout(info);
  setCentralWidget(central);
  statusBar()->showMessage("Press F1 for help");

  // Every function starts disabled; only Connect, which registers an opener, enables one, and then
  // only as Allowed says.
  for (const QString& key : shell::AllFunctionKeys()) SetFunctionEnabled(key, false);
  Connect("FileExit1", [this] { close(); });
  Connect("FileBackup", [this] { BackUpClick(); });
  Connect("FileRestore", [this] { RestoreClick(); });
}

// A dated folder inside the chosen one, so that backups into one place stay
// side by side and none replaces another.
void Tmain1::BackUpClick() {
  data::TDM* dm = DataModule();
  if (!dm) return;
  const QString parent = QFileDialog::getExistingDirectory(this, "Back Up Data Set", QDir::homePath());
  if (parent.isEmpty()) return;
  const QString dest =
      QDir(parent).filePath("Ledgerlark backup " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss")) + "/";
  // Paths and the database password are passed as Windows-1252 text; the wait cursor is removed
  // before any box appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const data::BackupResult r =
      data::BackUpDataSet(dm->DataDir(), QStringToWin1252(dest), QStringToWin1252(DatabasePassword()));
  QApplication::restoreOverrideCursor();
  if (r.ok) {
    InfoBox("The data set was backed up to " + dest + " and the copy was checked.");
    return;
  }
  QStringList lines;
  // Each problem becomes one line of the error box through FailureText.
  for (const std::string& p : r.problems) lines << FailureText(p.c_str());
  ErrorBox("The backup was not made:\n" + lines.join("\n"));
}

// The data set is closed, replaced by the backup in one step (its files kept
// beside it), and the program closes; a restore that was refused leaves the
// data set as it was, open again.
void Tmain1::RestoreClick() {
  data::TDM* dm = DataModule();
  if (!dm) return;
  const QString backup = QFileDialog::getExistingDirectory(this, "Restore Data Set", QDir::homePath());
  if (backup.isEmpty()) return;
  const QString dir = QString::fromStdString(dm->DataDir());
  if (ConfirmYesNo("Replace the data set in " + dir + " with the backup in " + backup +
                    "?\n\nThe files it replaces are kept in a dated folder beside it, and Ledgerlark closes when the "
                    "data set is restored.") != Answer::Yes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The databases are closed before the restore touches their files; each file saved but not
  // closed gets its own warning.
  for (const std::string& f : dm->CloseDatabases())
    WarningBox(QString::fromStdString(data::TDM::SavedButClosingFailed(f)));
  const services::RestoreResult r = services::RestoreDataSet(QStringToWin1252(backup), dm->DataDir(),
                                                             QStringToWin1252(DatabasePassword()),
                                                             ledger::SystemNow());
  QApplication::restoreOverrideCursor();
  const QString report = services::RestoreReport(r, backup, dir);
  // A refused restore reopens the databases so work goes on with the old data set; a successful
  // one closes the window.
  if (!r.restored) {
    dm->OpenDatabases();
    ErrorBox(report);
    return;
  }
  InfoBox(report + "\n\nLedgerlark closes now; start it again to work with the restored data set.");
  close();
}

// FormClose runs again at destruction, which also covers a window destroyed without a close event.
Tmain1::~Tmain1() { FormClose(); }

void Tmain1::BuildMenus() {
  for (const shell::Menu& m : shell::MainMenus()) {
    QMenu* menu = menuBar()->addMenu(m.caption);
    menu->setObjectName(m.name);
    for (const shell::MenuEntry& e : m.entries) {
      QAction* a = menu->addAction(e.caption);
      a->setObjectName(e.key);
      const QString key = e.key;
      // Each action's object name is its key and its trigger runs the function by key, so menu
      // entries and buttons share one path.
      ConnectHandler(a, &QAction::triggered, this, [this, key] { RunFunction(key); });
      actions_.insert(key, a);
    }
  }
}

void Tmain1::AddFunctionButton(QWidget* parent, const char* name, const QString& caption, const QString& key) {
  QPushButton* b = MakeButton(parent, name, caption);
  parent->layout()->addWidget(b);
  // buttons_ can hold several buttons under one key; SetFunctionEnabled and GateReadOnly read all
  // of them with values.
  buttons_.insert(key, b);
  ConnectHandler(b, &QPushButton::clicked, this, [this, key] { RunFunction(key); });
}

QWidget* Tmain1::BuildTransactionsPanel(QWidget* parent) {
  auto* panel = new QGroupBox("Transactions", parent);
  panel->setObjectName("Panel2");
  auto* l = new QVBoxLayout(panel);
  for (const shell::ButtonEntry& b : shell::TransactionButtons()) AddFunctionButton(panel, b.name, b.caption, b.key);
  l->addStretch(1);
  return panel;
}

QWidget* Tmain1::BuildReportsPanel(QWidget* parent) {
  auto* panel = new QGroupBox("Reports", parent);
  panel->setObjectName("Panel3");
  auto* l = new QVBoxLayout(panel);
  pages_ = new QTabWidget(panel);
  pages_->setObjectName("PageControl1");
  for (const shell::ReportPage& p : shell::ReportPages()) {
    auto* page = new QWidget(pages_);
    page->setObjectName(p.name);
    auto* pl = new QVBoxLayout(page);
    pl->setAlignment(Qt::AlignTop);
    for (const shell::ButtonEntry& b : p.buttons) {
      const QString key = b.key;
      // A key such as "BFav3" gives favourite index 2; favourite buttons start without a caption,
      // are not in buttons_, and run through FavButtonCall rather than by key.
      if (key.startsWith("BFav")) {
        const int i = key.mid(4).toInt() - 1;
        favButtons_[i] = MakeButton(page, b.name, {});
        pl->addWidget(favButtons_[i]);
        ConnectHandler(favButtons_[i], &QPushButton::clicked, this, [this, i] { FavButtonCall(i); });
      } else {
        AddFunctionButton(page, b.name, b.caption, key);
      }
    }
    pages_->addTab(page, p.caption);
  }
  l->addWidget(pages_);
  editFavs_ = MakeButton(panel, "BEditFavs", "Change Favourites");
  // The change-favourites, balance-watch and process-reminders buttons are registered under keys
  // like the function buttons, so enabling and gating reach them.
  buttons_.insert("BEditFavs", editFavs_);
  ConnectHandler(editFavs_, &QPushButton::clicked, this, [this] { RunFunction("BEditFavs"); });
  l->addWidget(editFavs_);

  auto* watch = new QGroupBox("Balance Watch", panel);
  watch->setObjectName("GroupBalanceWatch");
  watch->setToolTip("Balance Watch can be enabled and setup from the Account Administration Menu");
  auto* wl = new QGridLayout(watch);
  for (int i = 0; i < 4; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    watchNames_[i] = ReadOnlyField(watch, ("EdBal" + n + "Name").constData());
    watchValues_[i] = ReadOnlyField(watch, ("EdBal" + n + "Val").constData(), true);
    // Watches lie two to a row, each as a name column and a value column; i = 3 goes to row 1,
    // columns 2 and 3.
    wl->addWidget(watchNames_[i], i / 2, (i % 2) * 2);
    wl->addWidget(watchValues_[i], i / 2, (i % 2) * 2 + 1);
  }
  // Shown in place of the watches while Balance Watch is off.
  watchStatus_ = MakeLabel(watch, "LBalStatus", "- Disabled -");
  wl->addWidget(watchStatus_, 2, 0, 1, 2);
  changeWatch_ = MakeButton(watch, "BChangeBalWatch", "Change Balance Watches");
  buttons_.insert("BalanceWatchSet", changeWatch_);
  ConnectHandler(changeWatch_, &QPushButton::clicked, this, [this] { RunFunction("BalanceWatchSet"); });
  wl->addWidget(changeWatch_, 2, 2, 1, 2);
  l->addWidget(watch);

  reminders_ = new QTableView(panel);
  reminders_->setObjectName("DBGridReminders");
  reminders_->verticalHeader()->setVisible(false);
  l->addWidget(reminders_, 1);
  processReminders_ = MakeButton(panel, "BProcessReminders", "Process Reminders");
  buttons_.insert("BProcessReminders", processReminders_);
  ConnectHandler(processReminders_, &QPushButton::clicked, this, [this] { RunFunction("BProcessReminders"); });
  l->addWidget(processReminders_);
  return panel;
}

void Tmain1::SetFunctionEnabled(const QString& key, bool on) {
  // Covers the action and every button of the key; a report key also refreshes the favourites,
  // whose enabled state follows those buttons, once the favourite buttons exist.
  if (QAction* a = actions_.value(key)) a->setEnabled(on);
  for (QPushButton* b : buttons_.values(key)) b->setEnabled(on);
  // Only a report button can be a favourite's.
  if (favButtons_[0] && shell::IsReportButtonKey(key)) RefreshFavouriteButtons();
}

void Tmain1::Connect(const QString& key, Opener opener) {
  openers_.insert(key, std::move(opener));
  // The key is enabled only if Allowed, so functions connected after a gate stay gated.
  SetFunctionEnabled(key, Allowed(key));
}

bool Tmain1::Allowed(const QString& key) const {
  // The admin gate is set once the level is found not to be an admin level, the read-only gate
  // once the data set was opened read-only.
  if (adminGated_ && shell::IsAdminOnly(key)) return false;
  return !(readOnlyGated_ && shell::WritesData(key));
}

bool Tmain1::ReadOnlyRun() { return DataModule() && Context().dataSetReadOnly; }

// Disables every writing function once start-up has opened the data set
// read-only, each with the sentence that says why.
void Tmain1::GateReadOnly() {
  // Takes effect at most once, and only when a data module exists and the context marks the data
  // set read-only.
  if (readOnlyGated_ || !ReadOnlyRun()) return;
  readOnlyGated_ = true;
  const QString why = shell::ReadOnlyReason();
  for (const QString& key : shell::AllFunctionKeys()) {
    if (!shell::WritesData(key)) continue;
    SetFunctionEnabled(key, false);
    if (QAction* a = actions_.value(key)) {
      a->setToolTip(why);
      a->setStatusTip(why);
    }
    for (QPushButton* b : buttons_.values(key)) b->setToolTip(why);
  }
  statusBar()->showMessage("Read-only: changes to this data set cannot be saved. Press F1 for help");
}

void Tmain1::RunFunction(const QString& key) {
  auto it = openers_.find(key);
  // A key without an opener does nothing.
  if (it == openers_.end()) return;
  if (!Allowed(key)) {
    // Reached only past a disabled button or entry (a favourite, a shortcut).
    if (readOnlyGated_ && shell::WritesData(key)) InfoBox(shell::ReadOnlyReason());
    return;
  }
  const Opener open = it.value();
  // The window-less functions run as they are.
  if (!shell::OpensWindow(key) || !DataModule()) {
    open();
    return;
  }
  auto refused = [&] {
    // CheckBeforeOpening gives a box to show, meaning refusal, or nothing; the lambda turns that
    // into true or false.
    if (auto r = shell::CheckBeforeOpening(key, *DataModule())) {
      r->kind == BoxKind::Warning ? WarningBox(r->text) : InfoBox(r->text);
      return true;
    }
    return false;
  };
  // With late false the order is check, hide, open; with late true it is hide, check, and open
  // only if not refused.
  const bool late = shell::ChecksAfterHiding(key);
  if (!late && refused()) return;
  HideButtons();
  try {
    if (!(late && refused())) open();
  } catch (...) {
    ShowButtons();
    throw;
  }
  ShowButtons();
}

// DataModule is dereferenced unchecked, so this must run once a data module exists.
void Tmain1::LoadFavourites() { favourites_ = shell::LoadFavourites(*DataModule()); }

QStringList Tmain1::AvailableFavourites() const {
  QStringList available;
  for (const QString& caption : shell::FavouriteFunctions()) {
    const QString button = shell::ReportButtonFor(caption);
    // A caption is offered when a button named as the caption's report button has an opener and is
    // enabled.
    for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
      if (it.value()->objectName() == button && openers_.contains(it.key()) && it.value()->isEnabled())
        available << caption;
  }
  return available;
}

void Tmain1::RefreshFavouriteButtons() {
  const QStringList available = AvailableFavourites();
  for (int i = 0; i < 4; ++i) {
    // Each favourite shows its stored caption and is enabled only while that caption is available;
    // access keys are renewed because captions changed.
    favButtons_[i]->setText(favourites_[i]);
    favButtons_[i]->setEnabled(available.contains(favourites_[i]));
  }
  ui::RefreshAccessKeys(this);
}

void Tmain1::FavButtonCall(int index) {
  // The access-key marker is stripped before the lookup; an unknown caption gives an empty name
  // and nothing runs, otherwise the first button with that name runs its key.
  const QString button = shell::ReportButtonFor(ui::WithoutAccessKey(favButtons_[index]->text()));
  if (button.isEmpty()) return;
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
    if (it.value()->objectName() == button) return RunFunction(it.key());
}

void Tmain1::CheckOverdrawn() {
  if (!DataModule()) return;
  ToverdrawnwarningForm f(*DataModule(), this);
  // The warning window is shown only when it has at least one row.
  if (f.RowCount() > 0) f.exec();
}

void Tmain1::AttachReminderGrid() {
  // Attaches once; while there is no cache module or its reminder table is inactive, later calls
  // try again.
  if (reminderModel_ || !CacheModule()) return;
  engine::TTblTable& cache = CacheModule()->Table(data::reminderdisp::kCache);
  if (!cache.Active()) return;
  reminderModel_ = std::make_unique<data::TblTableModel>(cache, kReminderColumns);
  reminders_->setModel(reminderModel_.get());
  GridTidy();
}

void Tmain1::ReloadReminders() {
  AttachReminderGrid();
  if (reminderModel_) reminderModel_->Reload();
}

void Tmain1::SetWorking(bool on) { workingLabel_->setVisible(on); }

bool Tmain1::event(QEvent* e) {
  // activated_ makes start-up run once even when both activation and the show fallback fire.
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    RunHandler([this] { FormActivate(); });
  } else if (e->type() == QEvent::Show && !activated_) {
    // Without a window manager the window may never be activated; start-up
    // then runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
      // The deferred fallback does nothing if activation already started start-up or the window
      // was hidden again.
      if (activated_ || !isVisible()) return;
      activated_ = true;
      RunHandler([this] { FormActivate(); });
    });
  }
  return QMainWindow::event(e);
}

void Tmain1::closeEvent(QCloseEvent* e) {
  if (starting_) {
    // Start-up is still running (a box is open); close once it returns.
    closeRequested_ = true;
    // FormActivate reads closeRequested_ after the sequence returns and closes then if start-up
    // succeeded.
    e->ignore();
    return;
  }
  RunHandler([this] { FormClose(); });
  QMainWindow::closeEvent(e);
}

void Tmain1::FormActivate() {
  const QStringList args = QCoreApplication::arguments();
  std::optional<QString> first;
  // The first argument after the program name not starting with "--" goes to the sequence; for
  // prog, --x, abc it is abc, and with none it is empty.
  for (int i = 1; i < args.size(); ++i)
    if (!args[i].startsWith("--")) {
      first = args[i];
      break;
    }
  // starting_ stays true for the whole run, so a close request meanwhile is deferred.
  starting_ = true;
  result_ = sequence_->Run(first);
  starting_ = false;
  if (result_ == shell::StartupResult::Ready && onReady) onReady();
  if (closeRequested_ && result_ == shell::StartupResult::Ready) {
    // The close is deferred so this handler returns first.
    QTimer::singleShot(0, this, [this] { close(); });
  } else if (result_ != shell::StartupResult::Ready) {
    // Ends the program once the activation handler has returned; a stop
    // signal ends it as closing it would.
    const int code = result_ == shell::StartupResult::Stopped ? 0 : 1;
    // Stopped gives exit code 0 and every other non-Ready result 1; the window closes before the
    // program ends.
    QTimer::singleShot(0, this, [this, code] {
      close();
      if (endProgram) endProgram(code);
    });
  }
}

void Tmain1::FormClose() {
  // The view lets go of the model before the model is destroyed.
  reminders_->setModel(nullptr);
  reminderModel_.reset();
  if (sequence_) sequence_->Shutdown();
}

void Tmain1::HideButtons() {
  panelTransactions_->setVisible(false);
  panelReports_->setVisible(false);
  for (QWidget* w : userFields_) w->setVisible(false);
  versionLabel_->setVisible(false);
  if (CacheModule()) {
    engine::TTblTable& cache = CacheModule()->Table(data::reminderdisp::kCache);
    // A reminder row left in edit or insert is cancelled, dropping its unsaved change, before
    // another window works on the data.
    if (cache.Active() && cache.State() != engine::TDataSetState::dsBrowse) cache.Cancel();
  }
}

void Tmain1::ShowButtons() {
  panelTransactions_->setVisible(true);
  panelReports_->setVisible(true);
  for (QWidget* w : userFields_) w->setVisible(true);
  versionLabel_->setVisible(true);
  AttachReminderGrid();
  if (reminderModel_) reminderModel_->Reload();
  // A user whose level field is not an admin level loses the admin-only functions the first time
  // the panels come back.
  if (!shell::IsAdminLevel(LevelField()) && !adminGated_) {
    adminGated_ = true;
    for (const QString& key : shell::AllFunctionKeys())
      if (shell::IsAdminOnly(key)) SetFunctionEnabled(key, false);
  }
  // Called after every function; it does nothing once the read-only gate is set.
  GateReadOnly();
  ShowWatch();
  RefreshFavouriteButtons();
}

void Tmain1::ShowWatch() {
  for (int i = 0; i < 4; ++i) {
    const ledger::TBalanceWatchs::Entry& e = watch_.entries[i];
    // A watch shows only when Balance Watch is on and i is below the count; with count 2, watches
    // 0 and 1 show while 2 and 3 hide, though all four get their text.
    const bool shown = watch_.status && i < watch_.count;
    watchNames_[i]->setVisible(shown);
    watchValues_[i]->setVisible(shown);
    watchNames_[i]->setText(e.name);
    watchValues_[i]->setText(MoneyToDisplayText(e.balance, e.currency));
    // Negative balances carry a "negative" property and red text on the grey background.
    watchValues_[i]->setProperty("negative", e.balance.IsNegative());
    watchValues_[i]->setStyleSheet(e.balance.IsNegative() ? "QLineEdit { background: #d4d0c8; color: red; }"
                                                           : "QLineEdit { background: #d4d0c8; }");
  }
  watchStatus_->setVisible(!watch_.status);
  // The "Disabled" label is shown and enabled only while Balance Watch is off.
  watchStatus_->setEnabled(!watch_.status);
}

void Tmain1::GridTidy() {
  if (reminderModel_) data::ApplyColumnWidths(reminders_, kReminderColumns);
}

void Tmain1::SetDataDirField(const QString& text) { dataDirField_->setText(text); }
QString Tmain1::DataDirField() const { return dataDirField_->text(); }
void Tmain1::SetVersionLabel(const QString& text) { versionLabel_->setText(text); }
void Tmain1::SetDateLabel(const QString& text) {
  dateLabel_->setText(text);
  // The date label stays hidden until a date is first set.
  dateLabel_->setVisible(true);
}
void Tmain1::SetUserField(const QString& text) { userField_->setText(text); }
void Tmain1::SetLevelField(const QString& text) { levelField_->setText(text); }
QString Tmain1::LevelField() const { return levelField_->text(); }
void Tmain1::SelectFirstPage() { pages_->setCurrentIndex(0); }

}  // namespace lark
