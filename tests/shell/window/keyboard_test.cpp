// F1 and access keys: the help opens at the section of the window F1 is
// pressed in, and every window the main window opens has its access keys
// without clashes and a button that answers Return.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <map>
#include <set>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/whole_operation.h"
#include "data/ui/access_keys.h"
#include "ledger/sample/sample_activity.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_instructions.h"
#include "data/src/table_handle.h"
#include "reports/ui/search/tran_search.h"
#include "services/ui/upgrades/upgrade_6010_form.h"
#include "shell/src/window/help_topics.h"
#include "shell/src/window/main_menu.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/keyboard_help.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/main_menu_openers.h"
#include "tests/data/data_fixture.h"
#include "ledger/ui/automatic/auto_due_processing.h"
#include "ledger/src/costcodes/cost_code_management.h"
#include "ledger/ui/costcodes/cost_code_choice.h"
#include "ledger/ui/costcodes/cost_code_management_name.h"
#include "ledger/ui/costcodes/fin_year_start.h"
#include "ledger/ui/currency/foreign_posting.h"
#include "ledger/ui/editing/transaction_edit_date.h"
#include "ledger/ui/editing/transaction_edit_field.h"
#include "ledger/ui/editing/transaction_edit_type.h"
#include "ledger/ui/entry/memo_layout.h"
#include "ledger/ui/entry/similar_transactions.h"
#include "reports/ui/search/tran_search_card.h"
#include "services/src/reminders/reminders.h"
#include "services/ui/archive/archive_form.h"
#include "services/ui/archive/archive_view_accounts.h"
#include "services/ui/reminders/own_reminder_forms_edit.h"
#include "services/ui/users/forgot_password.h"
#include "services/ui/users/login.h"
#include "shell/ui/setup/new_install.h"
#include "shell/ui/setup/new_install_directory.h"
#include "shell/ui/window/overdrawn.h"

// Failures show texts, not bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace window_test {
lark::LarkApplication& TheApp();
}

namespace window_keyboard_test {

using namespace lark;
using window_test::TheApp;

namespace {

QString HelpSource() {
  QFile f(QStringLiteral(LL_SOURCE_DIR) + "/shell/help/ledgerlark.html");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each entry of the help table must name its window only once, and its anchor must appear in the
// page as an id attribute. For example, the anchor deposit is looked for as the text id="deposit".
TEST(Help, EverySectionThatF1LeadsToIsInThePageAndEveryWindowHasOne) {
  const QString page = HelpSource();
  ASSERT_FALSE(page.isEmpty());
  std::set<QString> windows;
  for (const shell::HelpTopic& t : shell::HelpTopics()) {
    SCOPED_TRACE(t.window);
    EXPECT_TRUE(windows.insert(t.window).second) << "twice in the table";
    EXPECT_TRUE(page.contains(QString("id=\"%1\"").arg(t.anchor))) << t.anchor;
  }
}

// F1 pressed in a field of a window named `name`, with a browser that
// answers `opens`; the help page lies beside the program.
struct F1Case {
  // The object name given to the dialog, which is what the help table is keyed on.
  const char* window;
  // What the replaced browser opener returns. False stands for a machine where no web browser
  // could be started.
  bool opens;
  const char* fragment;  // of the URL opened
  // The boxes the prompter must have recorded, in order. Left empty when the browser opens the
  // page, because then nothing is shown.
  std::vector<ScriptedPrompter::Shown> boxes;
};

// The help page is an empty file in a temporary folder that stands in for the program folder.
// KeyboardHelp is given that folder, and only the URL it builds is checked here, not the page
// contents.
TEST(Help, F1OpensTheHelpAtTheWindowsSectionOrSaysWhereTheFileIs) {
  TheApp();
  QTemporaryDir bin;
  const QString dir = bin.path() + "/";
  const QString page = dir + "ledgerlark.html";
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Built from the temporary path, so the expected box text matches wherever the folder was made.
  const QString noBrowser = "No program to show web pages was found. The help is the file " + page +
                            "; open it in a web browser";
  // Known windows lead to their section, and an unknown window opens the page with no fragment.
  // When the browser fails, a box names the file. It also names the section title only when the
  // window has a section.
  for (const F1Case& c :
       {F1Case{"DepositForm", true, "deposit", {}}, F1Case{"StatementForm", true, "statement", {}},
        F1Case{"main1", true, "main-window", {}}, F1Case{"SomeOtherForm", true, "", {}},
        F1Case{"acceditform", false, "edit-account",
               {{BoxKind::Info, noBrowser + " and see the section \"Edit Account Details\"."}}},
        F1Case{"SomeOtherForm", false, "", {{BoxKind::Info, noBrowser + "."}}}}) {
    SCOPED_TRACE(c.window);
    ScriptedPrompter p;
    KeyboardHelp keys(dir);
    std::vector<QUrl> opened;
    // Records the URL instead of launching anything. The returned value is what KeyboardHelp
    // treats as the browser's answer.
    keys.openUrl = [&](const QUrl& url) {
      opened.push_back(url);
      return c.opens;
    };
    // The filter sits on the application, so it sees F1 on any widget. It is removed inside each
    // pass, so the next case starts with a fresh KeyboardHelp.
    TheApp().installEventFilter(&keys);
    QDialog w;
    w.setObjectName(c.window);
    auto* field = new QLineEdit(&w);
    // F1 goes to a field inside the window, not to the dialog itself. The section therefore has to
    // be found from the window that holds the field.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &f1);
    TheApp().removeEventFilter(&keys);
    // Exactly one URL per press, whether or not the browser opened it.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), page);
    EXPECT_EQ(opened[0].fragment(), c.fragment);
    EXPECT_EQ(p.shown(), c.boxes);
  }
  // Without the page nothing is opened and the box names the missing file.
  QFile::remove(page);
  ScriptedPrompter p;
  bool opened = false;
  // Called directly with the page removed. The opener records a call, and the test expects none,
  // so the file is checked before anything is opened.
  OpenHelp(dir, "DepositForm", [&](const QUrl&) { return opened = true; });
  EXPECT_FALSE(opened);
  EXPECT_EQ(p.texts(),
            std::vector<QString>{"The help file " + page + " is missing. Reinstall Ledgerlark to restore it."});
}

// Explicit marks such as &Cancel are kept. The doubled ampersand in "Q && A" is a literal
// character, not a mark. Pages of a tab widget are never visible together, so Print and Post may
// both take P.
TEST(AccessKeys, CaptionsGetFreeLettersAndKeepTheirOwnAndPagesMayShareALetter) {
  TheApp();
  QDialog w;
  auto* outer = new QVBoxLayout(&w);
  auto* form = new QFormLayout();
  auto* amountLabel = new QLabel("Amount");
  auto* amount = new QLineEdit();
  form->addRow(amountLabel, amount);
  auto* accountLabel = new QLabel("Account");
  form->addRow(accountLabel, new QLineEdit());
  auto* bank = new QLabel("Bank");  // names a value, not a field
  form->addRow(bank, new QLabel("Lloyds"));
  outer->addLayout(form);
  auto* tabs = new QTabWidget();
  auto* one = new QWidget();
  auto* two = new QWidget();
  auto* onPageOne = new QPushButton("Print", one);
  auto* onPageTwo = new QPushButton("Post", two);
  tabs->addTab(one, "One");
  tabs->addTab(two, "Two");
  outer->addWidget(tabs);
  auto* ok = new QPushButton("OK");
  auto* cancel = new QPushButton("&Cancel");
  auto* qa = new QPushButton("Q && A");
  auto* amend = new QPushButton("Amend");
  for (QPushButton* b : {ok, cancel, qa, amend}) outer->addWidget(b);
  ok->setDefault(true);

  // Traced from the expectations: Amend holds A, so Amount falls to m. Account then skips A, c
  // (held by Cancel), c and o (held by OK), and takes u. Bank sits beside a value label and not a
  // field, so it gets no key.
  ui::AssignAccessKeys(&w);
  EXPECT_EQ(amountLabel->text(), "A&mount");
  // The label is made the buddy of its field, so the key moves focus to the field.
  EXPECT_EQ(amountLabel->buddy(), amount);
  EXPECT_EQ(accountLabel->text(), "Acco&unt");
  EXPECT_EQ(bank->text(), "Bank");
  EXPECT_EQ(onPageOne->text(), "&Print");
  EXPECT_EQ(onPageTwo->text(), "&Post");
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_EQ(cancel->text(), "&Cancel");
  EXPECT_EQ(qa->text(), "&Q && A");
  EXPECT_EQ(amend->text(), "&Amend");
  // After assignment, the checker finds nothing to report on the same window.
  EXPECT_EQ(ui::AccessKeyProblems(&w), QStringList());
}

// Each problem begins with the control's object name and its caption. The unnamed Name label
// therefore leaves a leading space. The order of the list is part of what is checked.
TEST(AccessKeys, ProblemsNameTheControls) {
  TheApp();
  QDialog w;
  auto* outer = new QVBoxLayout(&w);
  auto* form = new QFormLayout();
  form->addRow(new QLabel("Name"), new QLineEdit());
  outer->addLayout(form);
  auto* save = new QPushButton("&Save");
  save->setObjectName("BSave");
  auto* send = new QPushButton("&Send");
  send->setObjectName("BSend");
  // "..." has no letter at all, so no missing-key problem is expected for it.
  auto* dots = new QPushButton("...");
  auto* print = new QPushButton("Print");
  print->setObjectName("BPrint");
  // A marked label with no buddy: its key would lead nowhere.
  auto* orphan = new QLabel("&Orphan");
  orphan->setObjectName("LabOrphan");
  outer->addWidget(save);
  outer->addWidget(send);
  outer->addWidget(dots);
  outer->addWidget(print);
  outer->addWidget(orphan);
  // Made in the other order than they stand in their line.
  auto* later = new QPushButton("&Later", &w);
  later->setObjectName("BLater");
  auto* earlier = new QPushButton("&Earlier", &w);
  earlier->setObjectName("BEarlier");
  auto* row = new QHBoxLayout();
  row->addWidget(earlier);
  row->addWidget(later);
  outer->addLayout(row);
  EXPECT_EQ(ui::AccessKeyProblems(&w),
            (QStringList{" \"Name\" names the field  but does not lead to it",
                         "BSave \"&Save\" and BSend \"&Send\" share the access key S",
                         "BPrint \"Print\" has no access key",
                         "LabOrphan \"&Orphan\" has an access key but no field",
                         "Tab reaches BLater before BEarlier, which stands before it", "no button answers Return"}));
}

// Polls for about two seconds (400 steps of 5 ms), running events between checks. It returns
// without failing on timeout, so callers assert afterwards.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// Every window the main window opens, on a sample data set, as the user
// sees it: the keys the program gives it when it is shown, and what a
// keyboard user would miss there.
TEST(AccessKeys, EveryWindowTheMainWindowOpensHasItsKeysWithoutClashes) {
  TheApp();
  fixture::DataSet ds;
  {
    // The test binds its own data module to write the sample accounts, activity and instructions.
    // It then drops the module so the window opens the files itself.
    data::TDM& dm = ds.Bind();
    const ledger::SampleOptions options{120, 1, 0};
    ledger::FillSampleData(dm, options);
    data::AsOneOperation(dm, [&] { return ledger::RunSampleActivity(dm, 1, ledger::SampleLastDay(options), 120); });
    data::AsOneOperation(dm, [&] { ledger::AddSampleInstructions(dm, 1, data::Today()); });
    ds.dm.reset();
  }
  ScriptedPrompter p;
  // With the filter installed, every window shown during the run gets its keys just as the program
  // gives them.
  KeyboardHelp keys(QCoreApplication::applicationDirPath() + "/");
  keys.openUrl = [](const QUrl&) { return true; };
  TheApp().installEventFilter(&keys);
  // After the application is made: it points the registry at its own folder.
  KLVRegUtils::RegWriteString("HKCU", "Ledgerlark6", "DataPath", true, QString::fromStdString(ds.Path()));
  Tmain1 w;
  ConnectWindows(w);
  InstallStartupWindows(w);
  // These hooks are emptied and endProgram does nothing, so start-up can reach its end without
  // those steps. Closing a window also cannot end the program under the test.
  w.Hooks().login = {};
  w.Hooks().updateAccounts = {};
  w.endProgram = [](int) {};
  // Each window that comes up is looked at and closed; a window it opens
  // itself on the way is looked at too. The windows named here first have
  // their button pressed, which opens the window behind them.
  const std::map<QString, const char*> press = {
      {"StatementFindForm", "BDisplay"}, {"AccFindForm", "BSearch"}, {"FindAutoForm", "Button1"}};
  // Window name mapped to the problems found the last time it was shown. Cleared before each menu
  // function.
  std::map<QString, QStringList> seen;
  QTimer closer;
  // Runs every 5 ms, including inside the modal loops of the windows being opened. It only looks
  // at a visible modal QDialog.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    const bool first = !seen.count(d->objectName());
    seen[d->objectName()] = ui::AccessKeyProblems(d);
    auto button = press.find(d->objectName());
    // On first sight, a window named in press has its button clicked, which opens the window
    // behind it. When that window closes and this one comes back, it is rejected like any other.
    if (first && button != press.end()) {
      // The click is queued, so the next modal loop starts after this timer slot has returned
      // rather than inside it.
      if (auto* b = d->findChild<QPushButton*>(button->second)) QTimer::singleShot(0, b, &QPushButton::click);
      return;
    }
    d->reject();
  });
  closer.start(5);
  w.show();
  WaitFor([&] { return w.activated() && w.CacheModule(); });
  // On failure, the message shows the start-up result and the first box shown, to tell why
  // start-up stopped.
  ASSERT_TRUE(w.CacheModule()) << int(w.startupResult()) << " " << (p.texts().empty() ? "" : p.texts().front().toStdString());

  struct Opens {
    const char* key;
    const char* window;
  };
  // Menu key mapped to the window it must open. Bstatement and Breconcile appear twice: once for
  // the find window and once for the window opened behind it through press.
  const std::vector<Opens> table = {
      {"openaccount", "accnewform"},
      {"Action1", "defaultacform"},
      {"EditAccount", "acceditform"},
      {"BalanceWatchSet", "BalanceWatchForm"},
      {"CloseAccount", "AccFindCloseForm"},
      {"CreateAutoCredit", "AutoCredNewForm"},
      {"CreateAutoDebit", "AutoDebtNewForm"},
      {"CreateAutoTransfer", "AutoTranNewForm"},
      {"FindAutosbyAcc", "AutoFindByAcForm"},
      {"EditCostCodeGroups", "CostCodeGroupForm"},
      {"editcostcode", "CostCodeEditForm"},
      {"CCSummary", "CCSummaryForm"},
      {"ForDep", "ForDepositForm"},
      {"ForWithdraw", "ForWithdrawForm"},
      {"CreateCurrency", "AddCurrencyForm"},
      {"DelCurrency", "DeleteCurrencyForm"},
      {"AddReminders", "OwnRemindersAddForm"},
      {"ReminderSettings", "ReminderSettingsForm"},
      {"Changepass", "ChangeUserForm"},
      {"ChangeSecurityQA", "ChangeQuestionForm"},
      {"CreateUser", "CreateUserForm"},
      {"deluser", "DelUserForm"},
      {"ArchiveSettings", "ArchiveSettingsForm"},
      {"ArchiveStatus", "ArchStatusForm"},
      {"TranEdit", "TransactionEditForm"},
      {"EditTranType", "TranTypeForm"},
      {"Delaccounts", "DelAccForm"},
      {"sysdefaults", "userdefaultform"},
      {"Action4", "SupportEmailForm"},
      {"Helpabout", "AboutBox"},
      {"depositbut", "DepositForm"},
      {"withdrawbut", "WithdrawForm"},
      {"transferbut", "TransferForm"},
      {"BMultiEntry", "MultiEntryForm"},
      {"BMonthlyStatus", "MonthlyStatusForm"},
      {"Bdispbal", "BalanceForm"},
      {"BBalanceOverview", "BalanceOverviewForm"},
      {"BBalanceHist", "BalanceHistoryViewForm"},
      {"Breconcile", "AccFindForm"},
      {"Bstatement", "StatementFindForm"},
      {"BFindtrans", "TranFindForm"},
      {"BFinsumm", "HealthCheckForm"},
      {"BCostCodeInDetail", "CCStatusForm"},
      {"BCostCodeAnalysis", "CCAnalysisForm1"},
      {"BBalanceForecast", "BalanceForecastForm"},
      {"BEditFavs", "FavouriteButtonsChangeForm"},
      {"EditAutoCredits", "AutoCredEditForm"},
      {"EditAutoDebit", "AutoDebtEditForm"},
      {"EditAutoTransfer", "AutoTranEditForm"},
      {"DelExpiredAutoTrans", "AutoTranTidyForm"},
      {"ViewArchive", "ArchiveViewForm"},
      {"ImportTrans", "ImportGetFileForm"},
      {"Bstatement", "StatementForm"},
      {"Breconcile", "StateChkForm"},
  };
  for (const Opens& o : table) {
    SCOPED_TRACE(o.key);
    seen.clear();
    // Blocks in the opened window's modal loop until the closer timer rejects it.
    w.RunFunction(o.key);
    EXPECT_TRUE(seen.count(o.window)) << o.window << " did not open; boxes: "
                                      << (p.texts().empty() ? "" : p.texts().back().toStdString());
    // Windows opened on the way are checked as well as the expected one. Each must report no
    // problems and have a help section.
    for (const auto& [window, problems] : seen) {
      EXPECT_EQ(problems.join('\n').toStdString(), "") << window.toStdString();
      EXPECT_NE(shell::HelpTopicFor(window), nullptr) << window.toStdString() << " has no help section";
    }
  }
  // Stopped before the directly made windows below, which must not be rejected while they are
  // checked.
  closer.stop();

  // The windows that open on the way of other work or at start, made as
  // the program makes them and given their keys as showing them would.
  data::TDM& dm = *w.DataModule();
  data::Tdc& dc = *w.CacheModule();
  services::Reminders reminders(dm, &dc, data::Today);
  RunContext run = w.Context();
  ledger::CostCodeManagement costCodes(dm, data::Today());
  auto costCodeEdit = [&](const char* mode) {
    auto d = std::make_unique<ledger::TCCEditDialogForm>(costCodes);
    d->SetMode(mode, "2025");
    return d;
  };
  // An opened transaction table handed to the results window as the rows a search found.
  data::TableHandle found(dm, "TTransact");  // the rows a search found
  found->Open();
  using Make = std::function<std::unique_ptr<QDialog>()>;
  // The cost code window is checked in four modes, because SetMode changes it before its keys are
  // assigned.
  const std::vector<std::pair<const char*, Make>> made = {
      {"SimTranDispForm", [&] { return std::make_unique<ledger::TSimTranDispForm>(ledger::EnteredTransaction{},
                                                                                 std::vector<data::TransactionRow>{}); }},
      {"dialogmemoform", [] { return std::make_unique<ledger::Tdialogmemoform>(); }},
      {"TransactionEdit2Form", [] { return std::make_unique<ledger::TTransactionEdit2Form>(); }},
      {"TransactionEdit4Form", [] { return std::make_unique<ledger::TTransactionEdit4Form>(data::Today()); }},
      {"EditChangeTypeForm",
       [] { return std::make_unique<ledger::TEditChangeTypeForm>(QStringList{"Credit", "Debit"}, 0); }},
      {"CardSearchForm", [&] { return std::make_unique<reports::TCardSearchForm>(dm); }},
      {"LoginForm", [&] { return std::make_unique<TLoginForm>(dm, run); }},
      {"ForgotPassForm", [&] { return std::make_unique<TForgotPassForm>(dm); }},
      {"NewInstallForm", [&] { return std::make_unique<TNewInstallForm>(run, false); }},
      {"FinYearStartForm", [&] { return std::make_unique<ledger::TFinYearStartForm>(dm); }},
      {"overdrawnwarningForm", [&] { return std::make_unique<ToverdrawnwarningForm>(dm); }},
      {"OwnRemindersEditForm", [&] { return std::make_unique<TOwnRemindersEditForm>(dm, reminders); }},
      {"PostForTranForm", [&] { return std::make_unique<ledger::TPostForTranForm>(dm, dc, &w.Watch()); }},
      {"ArchiveViewAccountsForm", [&] { return std::make_unique<TArchiveViewAccountsForm>(dm); }},
      {"UpdateAccountsForm", [&] { return std::make_unique<ledger::TUpdateAccountsForm>(dm, run, data::Today()); }},
      {"ArchiveForm", [&] { return std::make_unique<TArchiveForm>(dm, data::Today()); }},
      {"FindCCForm", [&] { return std::make_unique<ledger::TFindCCForm>(dm, dc, "Deposit", "01/01/2025", "In"); }},
      {"CCEditDialogForm", [&] { return costCodeEdit("New"); }},
      {"CCEditDialogForm", [&] { return costCodeEdit("Rename"); }},
      {"CCEditDialogForm", [&] { return costCodeEdit("Group"); }},
      {"CCEditDialogForm", [&] { return costCodeEdit("Amount"); }},
      {"DirectoryGetForm", [] { return std::make_unique<TDirectoryGetForm>(QDir::tempPath() + "/", "Ledgerlark/"); }},
      {"TranFindResultsForm", [&] { return std::make_unique<reports::TTranFindResultsForm>(*found); }},
      {"Upgrade6010Form",
       [&] { return std::make_unique<TUpgrade6010Form>(dm, 6120, data::Today(), 6120, run.registryKey); }},
  };
  for (const auto& [name, make] : made) {
    SCOPED_TRACE(name);
    // These are never shown, so keys are assigned by hand. The object name must equal the help
    // table's name for the help check to mean anything.
    std::unique_ptr<QDialog> d = make();
    EXPECT_EQ(d->objectName(), name);
    ui::AssignAccessKeys(d.get());
    EXPECT_EQ(ui::AccessKeyProblems(d.get()).join('\n').toStdString(), "");
    EXPECT_NE(shell::HelpTopicFor(name), nullptr) << "no help section";
  }
  // The main window is checked last, after all the windows it opened have closed.
  EXPECT_EQ(ui::AccessKeyProblems(&w).join('\n').toStdString(), "") << "the main window";
  w.close();
  TheApp().removeEventFilter(&keys);
}

}  // namespace

namespace {

// The program gives a window its keys when it is shown, and again when a
// caption changes while it is open.
TEST(AccessKeys, AShownWindowGetsItsKeysAndKeepsThemWhenACaptionChanges) {
  TheApp();
  KeyboardHelp keys(QCoreApplication::applicationDirPath() + "/");
  TheApp().installEventFilter(&keys);
  QDialog w;
  auto* outer = new QVBoxLayout(&w);
  auto* edit = new QPushButton("Edit");
  auto* close = new QPushButton("Close");
  outer->addWidget(edit);
  outer->addWidget(close);
  close->setDefault(true);
  // Showing the window is what triggers the filter to assign keys.
  w.show();
  EXPECT_EQ(edit->text(), "&Edit");
  EXPECT_EQ(close->text(), "&Close");
  edit->setText("Save");
  close->setText("Cancel");
  // The new captions get their keys only after events are processed, so the reassignment follows
  // the caption change rather than happening inside setText.
  QCoreApplication::processEvents();
  EXPECT_EQ(edit->text(), "&Save");
  EXPECT_EQ(close->text(), "&Cancel");
  EXPECT_EQ(ui::AccessKeyProblems(&w), QStringList());
  TheApp().removeEventFilter(&keys);
}

}  // namespace

}  // namespace window_keyboard_test
