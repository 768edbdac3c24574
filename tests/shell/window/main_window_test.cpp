/*
 * Tests the main window and the small windows around it, all sharing the one application that
 * TheApp makes. Handler dispatch is checked so that Abort ends a handler silently and any other
 * exception ends it with an error box. Start-up tests write the data set's path to the registry,
 * show a Tmain1, and poll with WaitFor until it is activated and has a cache module.
 * ScriptedPrompter records the boxes instead of showing them. Further tests cover the enabling of
 * functions, favourites, balances, program and help paths, and archiving at start-up.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <tuple>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QComboBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "common/qt/run_context.h"
#include "common/qt/handler.h"
#include "common/qt/klv_reg_utils.h"
#include "data/src/caching.h"
#include "data/src/settings_db.h"
#include "tests/data/data_fixture.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/silent_abort.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/support_about.h"
#include "shell/ui/window/balances.h"
#include "shell/ui/setup/new_install_directory.h"
#include "shell/ui/window/support_email.h"
#include "shell/ui/window/favourites.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/main_menu_openers.h"
#include "services/ui/archive/archive_form.h"
#include "data/src/transaction_table.h"
#include <QApplication>
#include "shell/ui/window/overdrawn.h"
#include "shell/src/window/favourites.h"
#include "shell/src/window/main_menu.h"
#include "shell/src/window/balances.h"
#include "shell/src/window/support.h"
#include "data/src/account_table.h"
#include "ledger/src/watch/balance_watch_utils.h"

// The application of the window tests, shared by their files.
namespace window_test {

// Function-local statics make one application for the whole test binary, and it is never deleted.
// The environment variable is set on every call, but only the first call builds the application,
// so it must be set before that first call.
lark::LarkApplication& TheApp() {
  // Start-up runs when a window is activated: keep its registry away from the
  // user's own.
  static QTemporaryDir config;
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  static int argc = 1;
  static char name[] = "test_shell_window";
  // Kept static, because QApplication holds on to argc and argv for its whole life.
  static char* argv[] = {name, nullptr};
  static lark::LarkApplication* app = new lark::LarkApplication(argc, argv);
  return *app;
}

}  // namespace window_test

namespace window_main_window_test {

using namespace lark;

namespace {

using window_test::TheApp;

TEST(SilentAbortDispatch, EndsAQueuedHandlerQuietly) {
  TheApp();
  ScriptedPrompter p;
  // A plain window: activating the main window would run start-up.
  QMainWindow w;
  w.show();
  bool afterAbort = false, laterRan = false;
  // Abort ends only this queued lambda: afterAbort stays false, no box is shown, and the timer at
  // 5 ms still runs.
  QTimer::singleShot(0, &w, [&] {
    Abort();
    afterAbort = true;
  });
  QTimer::singleShot(5, &w, [&] { laterRan = true; });
  // A local loop: quitting the application would close the window.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  // Zero means the loop ended through its quit timer, not through an exit code raised by the
  // abort.
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_FALSE(afterAbort);
  EXPECT_TRUE(laterRan);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(p.shown().empty());
}

TEST(SilentAbortDispatch, EndsAButtonClickHandlerQuietly) {
  TheApp();
  // The scripted No answers the confirmation, so the handler takes its Abort branch.
  ScriptedPrompter p({Answer::No});
  QPushButton button("BSave");
  button.resize(80, 30);
  button.show();
  int reached = 0;
  // Windows connect their handlers this way, so the abort never unwinds
  // through Qt's signal emission.
  ConnectHandler(&button, &QPushButton::clicked, &button, [&] {
    ++reached;
    if (ConfirmYesNo("Save?") != Answer::Yes) Abort();
    ++reached;
  });
  // The point (10,10) lies inside the 80 by 30 button. A press followed by a release there is what
  // makes QPushButton emit clicked.
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&button, &release));
  // One means the handler stopped at Abort, right after the confirmation.
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(p.texts(), std::vector<QString>{"Save?"});
  EXPECT_TRUE(button.isVisible());
}

}  // namespace

namespace {

TEST(SilentAbortDispatch, HandlerErrorsEndWithTheirMessage) {
  TheApp();
  ScriptedPrompter p;
  bool after = false;
  // A thrown standard exception is caught, and its message becomes an Error box.
  RunHandler([&] {
    throw std::runtime_error("Bailout on delete");
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(p.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, "Bailout on delete"}}));
}

// A handler that takes the signal's arguments gets them, and its failure
// ends in a box as any other handler's does.
TEST(SilentAbortDispatch, AHandlerWithTheSignalsArgumentsGetsThem) {
  TheApp();
  ScriptedPrompter p;
  QTableWidget grid(3, 2);
  std::vector<std::pair<int, int>> clicked;
  bool dropped = false;
  ConnectHandler(&grid, &QTableWidget::cellClicked, &grid, [&](int row, int column) {
    clicked.emplace_back(row, column);
    if (row == 2) throw std::runtime_error("No such row");
  });
  // A handler with no parameters may be connected to a signal that has some. It still runs on each
  // emit.
  ConnectHandler(&grid, &QTableWidget::cellClicked, &grid, [&] { dropped = true; });
  emit grid.cellClicked(1, 0);
  // The exception from row 2 is turned into a box and does not escape the emit.
  EXPECT_NO_THROW(emit grid.cellClicked(2, 1));
  EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
  EXPECT_TRUE(dropped);
  EXPECT_EQ(p.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, "No such row"}}));
}

TEST(SilentAbortDispatch, OtherErrorsEndTheHandlerWithAMessage) {
  TheApp();
  ScriptedPrompter p;
  QObject target;
  bool after = false;
  // A plain queued call, made without ConnectHandler. The test expects its exception to end up as
  // an Error box as well.
  QMetaObject::invokeMethod(&target, [&] {
    throw std::runtime_error("Bailout on copy");
    after = true;
  }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_FALSE(after);
  EXPECT_EQ(p.shown(), (std::vector<ScriptedPrompter::Shown>{{BoxKind::Error, "Bailout on copy"}}));
}

}  // namespace

namespace {

TEST(Application, KnowsTheProgramDirectory) {
  TheApp();
  const RunContext run = NewRunContext();
  // programDir ends with a slash. dataDir stays empty until start-up has found a data set.
  EXPECT_EQ(run.programDir, QCoreApplication::applicationDirPath() + "/");
  EXPECT_FALSE(run.dataDir);
}

}  // namespace

namespace {

// Start-up through the window on a new data set, and its end.
void WaitFor(const std::function<bool()>& done) {
  // About one second of polling (200 steps of 5 ms). It returns quietly on timeout.
  for (int i = 0; i < 200 && !done(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// The main window shown on the data set the registry names, with its boxes
// scripted and its end of the program recorded instead of carried out.
struct StartedWindow {
  // Declared before w, so the prompter exists while the window is built and is destroyed after it.
  ScriptedPrompter p;
  Tmain1 w;
  int ended = -1;
  explicit StartedWindow(const fixture::DataSet& ds) {
    // Written before show, because start-up runs when the window is activated and reads this
    // value.
    KLVRegUtils::RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, QString::fromStdString(ds.Path()));
    // Records the exit code. -1 means the program was never ended.
    w.endProgram = [this](int code) { ended = code; };
    w.show();
  }
};

TEST(MainWindowStartup, StartsOnANewDataSetAndShutsDownOnClose) {
  TheApp();
  fixture::DataSet ds;
  StartedWindow sw(ds);
  auto& w = sw.w;
  WaitFor([&] { return w.activated() && w.CacheModule(); });
  ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
  EXPECT_EQ(w.findChild<QLabel*>("LabelBuild")->text(), "Version 6.120");
  EXPECT_EQ(w.findChild<QLineEdit*>("EDataDir")->text(), QString::fromStdString(ds.Path()));
  EXPECT_TRUE(sw.p.shown().empty());
  w.close();
  // Closing releases the data module but does not end the program.
  EXPECT_FALSE(w.DataModule());
  EXPECT_EQ(sw.ended, -1);
}

TEST(MainWindowStartup, AFatalStartEndsTheProgram) {
  TheApp();
  fixture::DataSet ds;
  // A stored version that does not match the program makes start-up fatal. The test expects exit
  // code 1, a hidden window and a released data module.
  settingsDB::SetText(ds.Bind(), "Version", "6.1");
  ds.dm.reset();
  StartedWindow sw(ds);
  WaitFor([&] { return sw.ended != -1; });
  EXPECT_EQ(sw.ended, 1);
  EXPECT_FALSE(sw.w.isVisible());
  EXPECT_FALSE(sw.w.DataModule());
  EXPECT_EQ(sw.p.texts(), std::vector<QString>{"The version of the datafiles do not match this program."});
}

}  // namespace

namespace {

// A main window started on a new data set; the data set may be changed
// first through a data module of its own.
struct ReadyWindow {
  // Declared before sw, so the data set is removed only after the window.
  fixture::DataSet ds;
  std::unique_ptr<StartedWindow> sw;
  explicit ReadyWindow(const std::function<void(data::TDM&)>& prepare = {}) {
    TheApp();
    if (prepare) {
      // The data set is changed through a module of its own, which is dropped before the window
      // opens the files.
      prepare(ds.Bind());
      ds.dm.reset();
    }
    sw = std::make_unique<StartedWindow>(ds);
    WaitFor([&] { return sw->w.activated() && sw->w.CacheModule(); });
  }
  Tmain1& w() { return sw->w; }
  // Panel2's visibility stands for whether the main panels are shown.
  bool PanelsShown() { return w().findChild<QWidget*>("Panel2")->isVisibleTo(&w()); }
};

void AddAccount(data::TDM& dm, const char* name, Money balance, bool warnOverdrawn = false, bool fastPay = false,
                const char* status = "Active") {
  data::AccountRow a;
  // Takes the next free code each call, so repeated calls append separate accounts.
  a.code = data::NextAccountCode(dm);
  a.name = name;
  a.status = status;
  a.balance = balance;
  a.warnOverdrawn = warnOverdrawn;
  a.fastPay = fastPay;
  data::AppendAccount(dm, a);
}

TEST(MainWindowFunctions, AFunctionIsDisabledUntilConnectedAndThenRunsInsideHiddenPanels) {
  ReadyWindow r;
  ASSERT_EQ(r.w().startupResult(), shell::StartupResult::Ready);
  QAction* open = r.w().ActionFor("openaccount");
  ASSERT_NE(open, nullptr);
  // An action is disabled while nothing is connected to its key.
  EXPECT_FALSE(open->isEnabled());
  bool panelsDuring = true;
  r.w().Connect("openaccount", [&] { panelsDuring = r.PanelsShown(); });
  EXPECT_TRUE(open->isEnabled());
  open->trigger();
  // The panels are hidden while the function runs and are shown again afterwards.
  EXPECT_FALSE(panelsDuring);
  EXPECT_TRUE(r.PanelsShown());
}

TEST(MainWindowFunctions, AFailedTestBeforeOpeningShowsItsMessageAndOpensNothing) {
  ReadyWindow r;
  struct Case {
    const char* key;
    BoxKind kind;
    const char* text;
  };
  for (const Case& c : {Case{"EditAutoDebit", BoxKind::Info, "There are no Automatic Debits to Display"},
                        Case{"PostForCurr", BoxKind::Info, "No Foreign Transactions Pending"},
                        Case{"BBalanceHist", BoxKind::Warning, "Insufficent Data to show any history"},
                        Case{"ViewArchivedAccounts", BoxKind::Warning, "No Account Details Archived yet"}}) {
    SCOPED_TRACE(c.key);
    bool opened = false;
    // The opener must never run, because each case's check before opening fails on a new data set.
    r.w().Connect(c.key, [&] { opened = true; });
    r.sw->p.clear();
    r.w().RunFunction(c.key);
    EXPECT_FALSE(opened);
    EXPECT_EQ(r.sw->p.shown(), (std::vector<ScriptedPrompter::Shown>{{c.kind, c.text}}));
    EXPECT_TRUE(r.PanelsShown());
  }
}

TEST(MainWindowFunctions, AdminOnlyActionsAreDisabledForOtherLevels) {
  // Upper-case and lower-case "admin" both enable the admin-only action. A fresh window is made
  // for each level.
  for (const auto& [level, enabled] : {std::pair<const char*, bool>{"norm", false}, {"Admin", true}, {"admin", true}}) {
    SCOPED_TRACE(level);
    ReadyWindow r;
    r.w().Connect("CloseAccount", [] {});
    r.w().Connect("openaccount", [] {});
    r.w().SetLevelField(level);
    r.w().ShowButtons();
    EXPECT_EQ(r.w().ActionFor("CloseAccount")->isEnabled(), enabled);
    EXPECT_TRUE(r.w().ActionFor("openaccount")->isEnabled());
  }
}

// Another copy of the program holding the data set's files.
struct OtherCopyHolding {
  std::vector<int> fds;
  explicit OtherCopyHolding(const std::string& dir) {
    for (const QFileInfo& f : QDir(QString::fromStdString(dir)).entryInfoList({"*.sdb"}, QDir::Files)) {
      const int fd = ::open(QFile::encodeName(f.filePath()).constData(), O_RDWR);
      // Only files that opened and whose non-blocking lock succeeded are kept, and their locks
      // last until the destructor closes them.
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) fds.push_back(fd);
    }
  }
  ~OtherCopyHolding() {
    for (int fd : fds) ::close(fd);
  }
};

TEST(MainWindowFunctions, AReadOnlyRunDisablesEveryFunctionThatWritesAndSaysWhy) {
  TheApp();
  fixture::DataSet ds;
  // Taken before the window starts, so start-up finds the files held and runs read-only.
  OtherCopyHolding other(ds.Path());
  ASSERT_FALSE(other.fds.empty());
  StartedWindow sw(ds);
  Tmain1& w = sw.w;
  WaitFor([&] { return w.activated() && w.CacheModule(); });
  ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
  ASSERT_TRUE(w.Context().dataSetReadOnly);
  w.SetLevelField("admin");
  QStringList opened;
  for (const QString& key : shell::AllFunctionKeys())
    if (key != "FileExit1") w.Connect(key, [&opened, key] { opened << key; });
  w.ShowButtons();
  for (const QString& key : shell::AllFunctionKeys()) {
    SCOPED_TRACE(key.toStdString());
    if (key.startsWith("BFav")) continue;  // a favourite follows the report it runs
    const bool writes = shell::WritesData(key);
    if (QAction* a = w.ActionFor(key)) {
      EXPECT_EQ(a->isEnabled(), !writes);
      if (writes) {
        EXPECT_EQ(a->toolTip(), shell::ReadOnlyReason());
      }
    }
    for (QPushButton* b : w.findChildren<QPushButton*>(key)) {
      EXPECT_EQ(b->isEnabled(), !writes);
      if (writes) {
        EXPECT_EQ(b->toolTip(), shell::ReadOnlyReason());
      }
    }
    // Reached past its disabled entry, a writing function refuses with the sentence.
    if (key == "FileExit1" || key == "FileBackup") continue;
    sw.p.clear();
    opened.clear();
    w.RunFunction(key);
    if (writes) {
      EXPECT_TRUE(opened.isEmpty());
      EXPECT_EQ(sw.p.texts(), std::vector<QString>{shell::ReadOnlyReason()});
    } else {
      // Non-writing functions may show other boxes, such as a failed check before opening, but
      // never the read-only sentence.
      EXPECT_TRUE(sw.p.texts().empty() || sw.p.texts()[0] != shell::ReadOnlyReason());
    }
  }
  for (const char* writer : {"depositbut", "openaccount", "TranEdit", "Breconcile", "BEditFavs", "sysdefaults"})
    EXPECT_TRUE(shell::WritesData(writer)) << writer;
  for (const char* reader : {"Bstatement", "BFindtrans", "Bdispbal", "Helpabout"})
    EXPECT_FALSE(shell::WritesData(reader)) << reader;
}

TEST(MainWindowFunctions, FavouritesStartWithTheDefaultsAndRunTheirReportButton) {
  ReadyWindow r;
  r.w().LoadFavourites();
  r.w().ShowButtons();
  // On a new data set, loading the favourites stores the defaults, so the second slot holds
  // Statement.
  EXPECT_EQ(settingsDB::GetText(*r.w().DataModule(), "FavBut2"), "Statement");
  auto* fav2 = r.w().findChild<QPushButton*>("BFav2");
  ASSERT_NE(fav2, nullptr);
  EXPECT_EQ(fav2->text(), "Statement");
  // A favourite whose report cannot open yet is disabled, never a button that does nothing.
  EXPECT_FALSE(fav2->isEnabled());
  int statements = 0;
  r.w().Connect("Bstatement", [&] { ++statements; });
  EXPECT_TRUE(fav2->isEnabled());
  fav2->click();
  EXPECT_EQ(statements, 1);
  // Only favourites whose report is connected are offered.
  EXPECT_EQ(r.w().AvailableFavourites(), QStringList{"Statement"});
  // A stored name that is none of the twelve is disabled too.
  r.w().SetFavourites({"Display Balances", "Not A Report", "Statement", "Balance Forecast"});
  r.w().ShowButtons();
  EXPECT_FALSE(fav2->isEnabled());
  EXPECT_TRUE(r.w().findChild<QPushButton*>("BFav3")->isEnabled());
}

TEST(MainWindowFunctions, TheFavouritesWindowStoresTheFourChoices) {
  TheApp();
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  // Only the functions that can open are offered.
  TFavouriteButtonsChangeForm f(dm, shell::LoadFavourites(dm), {"Statement", "Find Transactions", "Balance Forecast"});
  auto* list3 = f.findChild<QComboBox*>("CBFav3");
  ASSERT_NE(list3, nullptr);
  EXPECT_EQ(list3->count(), 3);
  EXPECT_EQ(list3->currentText(), "Find Transactions");
  // The fourth slot's stored choice is not in the offered list, so nothing is selected.
  EXPECT_EQ(f.findChild<QComboBox*>("CBFav4")->currentIndex(), -1);  // "Cost Code In Detail" is not offered
  list3->setCurrentText("Balance Forecast");
  f.findChild<QPushButton*>("BSave")->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(settingsDB::GetText(dm, "FavBut3"), "Balance Forecast");
  // Chosen holds one entry per slot; index 2 is the third.
  EXPECT_EQ(f.Chosen()[2], "Balance Forecast");
}

TEST(MainWindowFunctions, TheWatchAreaShowsWhatTheSettingsAsk) {
  struct Case {
    bool on;
    int count;
    std::vector<bool> shown;  // name boxes 1..4
    bool disabledLabel;
  };
  for (const Case& c : {Case{false, 2, {false, false, false, false}, true},
                        Case{true, 2, {true, true, false, false}, false},
                        Case{true, 4, {true, true, true, true}, false}}) {
    // Each case gets a fresh data set. BalWatch1 names "minus" in lower case, yet the first box
    // shows that account's value, so names match regardless of case.
    ReadyWindow r([&](data::TDM& dm) {
      AddAccount(dm, "Minus", Money::FromRaw(-100));
      AddAccount(dm, "Zero", Money());
      settingsDB::SetBool(dm, "BalWStatus", c.on);
      settingsDB::SetInt(dm, "BalWNum", c.count);
      settingsDB::SetText(dm, "BalWatch1", "minus");
      settingsDB::SetText(dm, "BalWatch2", "Zero");
    });
    // The hook is emptied and the watch list is loaded directly from the prepared settings.
    r.w().Hooks().loadBalanceWatch = {};
    ledger::LoadBalanceWatch(*r.w().DataModule(), r.w().Watch());
    r.w().ShowButtons();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(r.w().findChild<QLineEdit*>(QString("EdBal%1Name").arg(i + 1))->isVisibleTo(&r.w()), c.shown[i]);
    EXPECT_EQ(r.w().findChild<QLabel*>("LBalStatus")->isVisibleTo(&r.w()), c.disabledLabel);
    if (c.on) {
      auto* v1 = r.w().findChild<QLineEdit*>("EdBal1Val");
      auto* v2 = r.w().findChild<QLineEdit*>("EdBal2Val");
      // Money::FromRaw(-100) is shown as -0.01, so one raw step is a hundredth of a cent.
      EXPECT_EQ(v1->text(), "-0.01");
      EXPECT_TRUE(v1->property("negative").toBool());
      EXPECT_EQ(v2->text(), "0.00");
      EXPECT_FALSE(v2->property("negative").toBool());
    }
  }
}

TEST(MainWindowFunctions, OverdrawnWarningListsFlaggedAccountsBelowZero) {
  TheApp();
  fixture::DataSet ds;
  ds.Bind();
  // Expected rows: a flagged account below zero is listed even when Closed. Unflagged accounts and
  // a balance of exactly zero are not listed.
  AddAccount(*ds.dm, "Flagged", Money::FromUnits(-5), true);
  AddAccount(*ds.dm, "Unflagged", Money::FromUnits(-5), false);
  AddAccount(*ds.dm, "ClosedFlagged", Money::FromRaw(-1), true, false, "Closed");
  AddAccount(*ds.dm, "AtZero", Money(), true);
  ToverdrawnwarningForm f(*ds.dm);
  EXPECT_EQ(f.RowCount(), 2);
  auto* grid = f.findChild<QTableWidget*>();
  ASSERT_NE(grid, nullptr);
  QStringList names;
  // Column 1 holds the account name. The names are sorted because the row order is not part of the
  // check.
  for (int r = 0; r < f.RowCount(); ++r) names << grid->item(r, 1)->text();
  names.sort();
  EXPECT_EQ(names, (QStringList{"ClosedFlagged", "Flagged"}));
}

TEST(MainWindowFunctions, BalancesShowActiveAccountsWithNegativeRedAndFastPayBlue) {
  TheApp();
  fixture::DataSet ds;
  ds.Bind();
  AddAccount(*ds.dm, "Card", Money::FromUnits(-20), false, true);
  AddAccount(*ds.dm, "Gone", Money(), false, false, "Closed");
  TBalanceForm f(*ds.dm);
  QAbstractItemModel* m = f.Grid()->model();
  // Closed accounts are left out.
  ASSERT_EQ(m->rowCount(), 2);  // "Card" and the sample account
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), "Card");
  // Column 2 is red for a negative balance, and column 5 is blue only for a fast-pay account.
  EXPECT_EQ(m->data(m->index(0, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_EQ(m->data(m->index(0, 5), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
  EXPECT_FALSE(m->data(m->index(1, 5), Qt::ForegroundRole).isValid());
}

TEST(MainWindowFunctions, BalancesAreTotalledPerCurrencyAndShowTheCurrencyOfForeignAccounts) {
  TheApp();
  fixture::DataSet ds;
  data::TDM& dm = ds.Bind();
  AddAccount(dm, "Current", Money::FromRaw(1234500));
  AddAccount(dm, "Card", Money::FromRaw(-200000));
  AddAccount(dm, "Gone", Money::FromUnits(999), false, false, "Closed");
  for (const auto& [name, currency, units] : {std::tuple{"Paris", "Euro", 40}, {"Lyon", "Euro", -15},
                                              {"Boston", "Dollar", 7}}) {
    data::AccountRow a;
    a.code = data::NextAccountCode(dm);
    a.name = name;
    a.status = "Active";
    a.homeCurrency = false;
    a.currencyType = currency;
    a.balance = Money::FromUnits(units);
    data::AppendAccount(dm, a);
  }
  const std::vector<shell::CurrencyTotal> totals = shell::BalanceTotals(dm);
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(totals[0].currency, "Home Currency");
  // Home total: 1234500 - 200000 + 0 = 1034500 raw, shown as 103.45. The Closed account's 999 is
  // left out. Euro: 40 - 15 = 25. Home currency comes first, then the other currencies by name.
  EXPECT_EQ(totals[0].total, Money::FromRaw(1034500));  // the sample account holds 0
  EXPECT_EQ(totals[0].accounts, 3);
  EXPECT_EQ(totals[1].currency, "Dollar");
  EXPECT_EQ(totals[1].total, Money::FromUnits(7));
  EXPECT_EQ(totals[2].currency, "Euro");
  EXPECT_EQ(totals[2].total, Money::FromUnits(25));
  TBalanceForm f(dm);
  EXPECT_EQ(f.findChild<QLabel*>("LabTotals")->text(),
            "Total Home Currency 103.45    Total Dollar 7.00    Total Euro 25.00");
  QAbstractItemModel* m = f.Grid()->model();
  EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Currency");
  // By name: Boston, Card, Current, Lyon...; a home-currency account shows none.
  EXPECT_EQ(m->data(m->index(0, 3)).toString(), "Dollar");
  EXPECT_EQ(m->data(m->index(2, 3)).toString(), "");
  EXPECT_EQ(m->data(m->index(3, 3)).toString(), "Euro");
}

}  // namespace

namespace {

TEST(SmallWindows, HelpIsFoundBesideTheProgramOrInTheInstalledShareFolder) {
  QTemporaryDir root;
  const QString bin = root.path() + "/usr/bin/";
  QDir().mkpath(bin);
  QDir().mkpath(root.path() + "/usr/share/ledgerlark/help");
  // Lookup order: beside the program, then the installed share folder. When neither exists, the
  // path beside the program is still returned.
  EXPECT_EQ(shell::HelpPagePath(bin), bin + "ledgerlark.html");  // neither: the one a box names
  QFile installed(root.path() + "/usr/share/ledgerlark/help/ledgerlark.html");
  ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
  installed.close();
  EXPECT_EQ(shell::HelpPagePath(bin), QFileInfo(installed).absoluteFilePath());
  QFile beside(bin + "ledgerlark.html");
  ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
  beside.close();
  EXPECT_EQ(shell::HelpPagePath(bin), bin + "ledgerlark.html");
}

// Installed, both programs lie side by side; in a build folder each lies in
// its subsystem's folder, the help page beside the main program.
TEST(SmallWindows, BothProgramsFindEachOtherAndTheHelpInABuildFolderAsWhenInstalled) {
  QTemporaryDir root;
  auto make = [&](const QString& path, bool program) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    if (program) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  const QString r = root.path();
  for (const char* file : {"/usr/bin/ledgerlark", "/usr/bin/carrydown", "/build/shell/ledgerlark",
                           "/build/importer/carrydown"})
    make(r + file, true);
  make(r + "/usr/share/ledgerlark/help/ledgerlark.html", false);
  make(r + "/build/shell/ledgerlark.html", false);
  // A program file that cannot be run is not taken.
  make(r + "/odd/shell/carrydown", false);
  QDir().mkpath(r + "/odd/bin");
  const struct {
    const char* from;
    const char* program;
    const char* expected;
  } programs[] = {
      {"/usr/bin/", "ledgerlark", "/usr/bin/ledgerlark"},
      {"/usr/bin/", "carrydown", "/usr/bin/carrydown"},
      {"/build/importer/", "ledgerlark", "/build/shell/ledgerlark"},
      {"/build/shell/", "carrydown", "/build/importer/carrydown"},
      {"/odd/bin/", "carrydown", "/odd/bin/carrydown"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(std::string(p.from) + p.program);
    EXPECT_EQ(shell::ProgramPath(r + p.from, p.program), r + p.expected);
  }
  EXPECT_EQ(shell::HelpPagePath(r + "/usr/bin/"), r + "/usr/share/ledgerlark/help/ledgerlark.html");
  EXPECT_EQ(shell::HelpPagePath(r + "/build/shell/"), r + "/build/shell/ledgerlark.html");
  // From the importer's build folder, the help is found beside the main program in its sibling
  // folder.
  EXPECT_EQ(shell::HelpPagePath(r + "/build/importer/"), r + "/build/shell/ledgerlark.html");
}

TEST(SmallWindows, TheDirectoryChooserAddsTheDataFolderBelowTheChosenDirectory) {
  TheApp();
  QTemporaryDir docs;
  TDirectoryGetForm f(docs.path() + "/", "Marrowfen Software/Ledgerlark/");
  // The given subpath is appended to the chosen directory. Both directory changes keep the subpath
  // and replace only the base.
  EXPECT_EQ(f.Directory(), docs.path() + "/Marrowfen Software/Ledgerlark/");
  f.DirChange("/srv");
  EXPECT_EQ(f.findChild<QLineEdit*>("EdDirectory")->text(), "/srv/Marrowfen Software/Ledgerlark/");
  f.CBDriveChange("/");
  EXPECT_EQ(f.Directory(), "/Marrowfen Software/Ledgerlark/");
  EXPECT_FALSE(f.findChild<QLineEdit*>("EdAddDir")->isVisibleTo(&f));
}

TEST(SmallWindows, AboutShowsTheProductAndVersionAndSupportMailCarriesTheRequest) {
  TheApp();
  TAboutBox about(6120);
  EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text(), "Ledgerlark");
  EXPECT_EQ(about.findChild<QLabel*>("Version")->text(), "Version 6.120");

  ScriptedPrompter p;
  TSupportEmailForm mail(6120);
  QString opened;
  // Records the mailto URL instead of opening a mail program.
  mail.openUrl = [&](const QString& url) {
    opened = url;
    return true;
  };
  mail.findChild<QPlainTextEdit*>("MemoProblem")->setPlainText("Totals & <odd> results");
  mail.findChild<QPushButton*>("BSend")->click();
  EXPECT_TRUE(opened.startsWith("mailto:support@marrowfen.example?subject=Ledgerlark%20support%20request&body="));
  // The problem text is percent-encoded into the body: space becomes %20, & becomes %26, and < and
  // > become %3C and %3E.
  EXPECT_TRUE(opened.contains("Totals%20%26%20%3Codd%3E%20results"));
  EXPECT_EQ(mail.result(), QDialog::Accepted);
  EXPECT_TRUE(p.shown().empty());
}

}  // namespace

namespace {

// With archiving on and the last run twenty days ago, start-up shows the
// archiving window, which moves the old transaction; the menu "The Archive"
// is connected.
TEST(MainWindowArchive, StartUpArchivesWhenDueAndTheArchiveMenuIsConnected) {
  TheApp();
  fixture::DataSet ds;
  const TDateTime today = data::Today();
  {
    data::TDM& dm = ds.Bind();
    settingsDB::SetBool(dm, "Archiveflag", true);
    settingsDB::SetInt(dm, "ArchYears", 3);
    // The last run was 20 days ago, and the transaction dated 4 × 366 days back is older than the
    // three years kept. Together these make archiving due, with one row to move.
    settingsDB::SetDate(dm, "LastArch", today - 20);
    data::TransactionRow old;
    old.acCode = 1;
    old.acName = "Sample Account";
    old.tranDate = today - 4 * 366;
    old.postStamp = old.tranDate;
    old.details = "old";
    data::AppendTransaction(dm, old);
    ds.dm.reset();
  }
  // Set after the data set has been released and before the window is made, so start-up opens it.
  KLVRegUtils::RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, QString::fromStdString(ds.Path()));
  ScriptedPrompter p;
  Tmain1 w;
  ConnectWindows(w);
  InstallStartupWindows(w);
  w.Hooks().login = {};
  w.Hooks().updateAccounts = {};
  bool archiving = false;
  QTimer hurry;
  QObject::connect(&hurry, &QTimer::timeout, [&] {
    auto* f = qobject_cast<TArchiveForm*>(QApplication::activeModalWidget());
    if (f && !archiving) {
      archiving = true;
      // The archiving window's delays are set to zero the first time it appears, so start-up is
      // not held up by them.
      f->SetDelays(0, 0);
    }
  });
  hurry.start(5);
  w.show();
  WaitFor([&] { return w.activated() && w.CacheModule(); });
  ASSERT_EQ(w.startupResult(), shell::StartupResult::Ready);
  EXPECT_TRUE(archiving);
  // The old transaction has left the live table, and the last archive date is now today.
  EXPECT_EQ(data::TransactionCount(*w.DataModule()), 0);
  EXPECT_EQ(settingsDB::GetDate(*w.DataModule(), "LastArch"), today);
  for (const char* key : {"ArchiveSettings", "ArchiveStatus", "ViewArchive", "ViewArchivedAccounts"})
    EXPECT_TRUE(w.ActionFor(key)->isEnabled()) << key;
  EXPECT_TRUE(p.shown().empty());
  w.close();
}

}  // namespace

}  // namespace window_main_window_test
