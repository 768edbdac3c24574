/*
 * Wires each named action of the main window to the window it opens, and fills the start-up hooks
 * with the windows each start-up step shows. ConnectWindows registers one handler per action name
 * through Tmain1::Connect. Each handler builds its window, runs it modally with exec and lets it
 * be destroyed when the handler returns. The helper templates group windows by what they need from
 * the main window: the data module alone, the data set's reminders, or the balance watch.
 * InstallStartupWindows only stores callbacks in the hooks, and nothing is shown until the
 * start-up sequence calls them.
 */
#include "shell/ui/window_openers.h"

#include <QDesktopServices>
#include <QUrl>

#include <QLineEdit>
#include <QTimer>

#include "common/qt/app_state.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "ledger/src/balance_watch_utils.h"
#include "ledger/ui/acceditform.h"
#include "ledger/ui/autoeditform.h"
#include "ledger/ui/autofindbyacform.h"
#include "ledger/ui/autonewform.h"
#include "ledger/ui/autotrantidyform.h"
#include "ledger/ui/updateaccountsform.h"
#include "ledger/ui/accfindcloseform.h"
#include "ledger/ui/accnewform.h"
#include "ledger/ui/defaultacform.h"
#include "ledger/ui/depositwithdrawform.h"
#include "ledger/ui/transferform.h"
#include "ledger/ui/addcurrencyform.h"
#include "ledger/ui/costcodeeditform.h"
#include "ledger/ui/costcodegroupform.h"
#include "ledger/ui/transactioneditform.h"
#include "ledger/ui/deletecurrencyform.h"
#include "ledger/ui/fordepositform.h"
#include "ledger/ui/multientryform.h"
#include "ledger/ui/postfortranform.h"
#include "ledger/ui/delaccform.h"
#include "ledger/ui/fin_year_start_form.h"
#include "ledger/ui/trantypeform.h"
#include "ledger/ui/balancewatchform.h"
#include "ledger/ui/accfindform.h"
#include "reports/ui/cardsearchform.h"
#include "reports/ui/monthlystatusform.h"
#include "reports/ui/statechkform.h"
#include "reports/ui/statementfindform.h"
#include "reports/ui/tranfindform.h"
#include "services/src/reminders/reminders.h"
#include "services/ui/ownremindersaddform.h"
#include "services/ui/ownreminderseditform.h"
#include "services/ui/remindersettingsform.h"
#include "services/ui/changequestionform.h"
#include "services/ui/changeuserform.h"
#include "services/ui/createuserform.h"
#include "services/ui/deluserform.h"
#include "services/ui/loginform.h"
#include "common/qt/dialogutils.h"
#include "shell/src/support.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/balanceform.h"
#include "shell/ui/favouritebuttonschangeform.h"
#include "shell/ui/main1.h"
#include "shell/ui/newinstallform.h"
#include "shell/ui/supportemailform.h"
#include "shell/ui/userdefaultform.h"

namespace lark {
namespace {

// Runs a modal window built by make() and returns whether it ended with OK.
template <class Make>
bool Modal(Make make) {
  // make returns an owning pointer, so the window is destroyed when Modal returns, however exec
  // ended.
  auto f = make();
  return f->exec() == QDialog::Accepted;
}

// Ends the program from inside a window: the main window closes once the
// window's handler has returned.
std::function<void()> EndProgramOf(Tmain1* mw) {
  // Only mw is captured, so the returned function may outlive the window that calls it.
  return [mw] {
    // A zero-delay single shot defers the close to the event loop, after the calling window's
    // handler and its exec have unwound. Passing mw as the context drops the call if the main
    // window has already been destroyed.
    QTimer::singleShot(0, mw, [mw] {
      mw->close();
      if (mw->endProgram) mw->endProgram(1);
    });
  };
}

// A window that changes reminders: built with the reminders of the data set.
template <class Form>
void ReminderWindow(Tmain1* mw) {
  // The function data::Today itself is passed here, not a date, unlike the data::Today() calls
  // elsewhere in this file.
  services::Reminders reminders(*mw->DataModule(), data::Today);
  Form f(*mw->DataModule(), reminders, mw);
  f.exec();
}

// For windows that need only the data module; the result of exec is ignored.
template <class Form>
void DataWindow(Tmain1* mw) {
  Form f(*mw->DataModule(), mw);
  f.exec();
}

// Besides the data module, the window gets a pointer to the main window's balance watch.
template <class Form>
void PostingWindow(Tmain1* mw) {
  Form f(*mw->DataModule(), &mw->Watch(), mw);
  f.exec();
}

// "Find by Card Number" of an entry window: the account of a card, found
// by part of its number, or nothing when the search is cancelled.
std::function<std::optional<QString>()> CardSearchOver(Tmain1* mw, QWidget* window) {
  // The search window is parented to the entry window rather than the main window, so it opens
  // over the entry window.
  return [mw, window]() -> std::optional<QString> {
    reports::TCardSearchForm search(*mw->DataModule(), window);
    if (search.exec() != QDialog::Accepted) return std::nullopt;
    // Read after OK; an empty ResultName gives an empty string, not nullopt.
    return search.ResultName->text();
  };
}

}  // namespace

void ConnectWindows(Tmain1& w) {
  Tmain1* mw = &w;
  // Help and support.
  w.Connect("HelpContents1", [] {
    // The help page path is appended to the program folder, so shell::kHelpPage is taken relative
    // to it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(App().programDir + shell::kHelpPage));
  });
  w.Connect("Raisecall", [] {
    if (!QDesktopServices::openUrl(QUrl(shell::kSupportWebPage))) ErrorBox("Unable to invoke internet browser");
  });
  // Both support windows take the program build, which they show or send as the version label.
  w.Connect("Action4", [mw] { Modal([&] { return std::make_unique<TSupportEmailForm>(App().ProgramBuild, mw); }); });
  w.Connect("Helpabout", [mw] { Modal([&] { return std::make_unique<TAboutBox>(App().ProgramBuild, mw); }); });

  // The main window's own windows.
  w.Connect("sysdefaults", [mw] { Modal([&] { return std::make_unique<Tuserdefaultform>(mw); }); });
  w.Connect("Bdispbal", [mw] { Modal([&] { return std::make_unique<TBalanceForm>(*mw->DataModule(), mw); }); });
  w.Connect("BEditFavs", [mw] {
    TFavouriteButtonsChangeForm f(mw->favourites(), mw);
    // The favourites change only on OK; Cancel leaves the main window's set as it was.
    if (f.exec() == QDialog::Accepted) mw->SetFavourites(f.Chosen());
  });

  // Accounts.
  w.Connect("openaccount", [mw] { ReminderWindow<ledger::Taccnewform>(mw); });
  w.Connect("EditAccount", [mw] { ReminderWindow<ledger::Tacceditform>(mw); });
  w.Connect("CloseAccount", [mw] { ReminderWindow<ledger::TAccFindCloseForm>(mw); });
  w.Connect("Action1", [mw] { DataWindow<ledger::Tdefaultacform>(mw); });
  w.Connect("Delaccounts", [mw] { DataWindow<ledger::TDelAccForm>(mw); });
  w.Connect("EditTranType", [mw] { DataWindow<ledger::TTranTypeForm>(mw); });

  // Deposit, withdrawal and transfer: postings keep the watched balances
  // of the main window current.
  w.Connect("depositbut", [mw] { PostingWindow<ledger::TDepositForm>(mw); });
  w.Connect("withdrawbut", [mw] {
    // Withdraw, multi-entry and foreign withdraw are built by hand instead of through a template,
    // because the card search needs the window itself as its parent.
    ledger::TWithdrawForm f(*mw->DataModule(), &mw->Watch(), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });
  w.Connect("transferbut", [mw] { PostingWindow<ledger::TTransferForm>(mw); });
  w.Connect("BMultiEntry", [mw] {
    ledger::TMultiEntryForm f(*mw->DataModule(), &mw->Watch(), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });

  // Corrections and cost codes.
  w.Connect("TranEdit", [mw] { PostingWindow<ledger::TTransactionEditForm>(mw); });
  w.Connect("editcostcode", [mw] {
    // The cost code, statement and transaction search windows take data::DC() and today's date as
    // they are when the action runs.
    ledger::TCostCodeEditForm f(*mw->DataModule(), data::DC(), data::Today(), mw);
    f.exec();
  });
  w.Connect("EditCostCodeGroups", [mw] { DataWindow<ledger::TCostCodeGroupForm>(mw); });

  // Foreign currency: entries kept pending until posted in home currency.
  w.Connect("ForDep", [mw] { DataWindow<ledger::TForDepositForm>(mw); });
  w.Connect("ForWithdraw", [mw] {
    ledger::TForWithdrawForm f(*mw->DataModule(), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });
  w.Connect("PostForCurr", [mw] { PostingWindow<ledger::TPostForTranForm>(mw); });
  w.Connect("CreateCurrency", [mw] { DataWindow<ledger::TAddCurrencyForm>(mw); });
  w.Connect("DelCurrency", [mw] { DataWindow<ledger::TDeleteCurrencyForm>(mw); });

  // Statements, reconciliation and the transaction search.
  w.Connect("Bstatement", [mw] {
    reports::TStatementFindForm f(*mw->DataModule(), data::DC(), data::Today(), mw);
    f.exec();
  });
  w.Connect("BFindtrans", [mw] {
    reports::TTranFindForm f(*mw->DataModule(), data::DC(), data::Today(), mw);
    f.exec();
  });
  w.Connect("Breconcile", [mw] {
    QString account;
    {
      ledger::TAccFindForm find(*mw->DataModule(), mw);
      // A cancelled search or an empty choice returns before the working state is set, so there is
      // nothing to undo.
      if (find.exec() != QDialog::Accepted || find.ChosenName().isEmpty()) return;
      account = find.ChosenName();
    }
    mw->SetWorking(true);
    // Idle's destructor clears the working state on every way out of the handler, whether ShowForm
    // returns false, exec finishes or an exception escapes.
    struct Idle {
      Tmain1* w;
      ~Idle() { w->SetWorking(false); }
    } idle{mw};
    reports::TStateChkForm f(*mw->DataModule(), data::DC(), mw);
    f.Acc_Nameedit->setText(account);
    // The reconciliation window is shown modally only when ShowForm returns true.
    if (f.ShowForm()) f.exec();
  });

  // Standing instructions.
  w.Connect("CreateAutoCredit", [mw] { DataWindow<ledger::TAutoCredNewForm>(mw); });
  w.Connect("CreateAutoDebit", [mw] { DataWindow<ledger::TAutoDebtNewForm>(mw); });
  w.Connect("CreateAutoTransfer", [mw] { DataWindow<ledger::TAutoTranNewForm>(mw); });
  w.Connect("EditAutoCredits", [mw] { DataWindow<ledger::TAutoCredEditForm>(mw); });
  w.Connect("EditAutoDebit", [mw] { DataWindow<ledger::TAutoDebtEditForm>(mw); });
  w.Connect("EditAutoTransfer", [mw] { DataWindow<ledger::TAutoTranEditForm>(mw); });
  w.Connect("FindAutosbyAcc", [mw] { DataWindow<ledger::TAutoFindByAcForm>(mw); });
  w.Connect("DelExpiredAutoTrans", [mw] { DataWindow<ledger::TAutoTranTidyForm>(mw); });

  // Reminders and the balance watch.
  w.Connect("AddReminders", [mw] { ReminderWindow<TOwnRemindersAddForm>(mw); });
  w.Connect("EditReminders", [mw] { ReminderWindow<TOwnRemindersEditForm>(mw); });
  w.Connect("ReminderSettings", [mw] {
    services::Reminders reminders(*mw->DataModule(), data::Today);
    TReminderSettingsForm f(reminders, mw);
    f.exec();
  });
  w.Connect("BProcessReminders", [mw] {
    services::ProcessReminders(*mw->DataModule(), data::Today);
    // Called after processing so the main window picks up the reminders that processing changed.
    mw->ReloadReminders();
  });
  w.Connect("BalanceWatchSet", [mw] {
    // Here the watch is passed by reference, unlike the pointer the posting windows get.
    ledger::TBalanceWatchForm f(*mw->DataModule(), mw->Watch(), mw);
    f.exec();
  });
  w.Connect("BMonthlyStatus", [mw] {
    reports::TMonthlyStatusForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });

  // Users.
  w.Connect("CreateUser", [mw] { DataWindow<TCreateUserForm>(mw); });
  w.Connect("deluser", [mw] {
    // The user windows act on App().currentUser as it is when the action runs.
    TDelUserForm f(*mw->DataModule(), App().currentUser, mw);
    f.exec();
  });
  w.Connect("Changepass", [mw] {
    TChangeUserForm f(*mw->DataModule(), App().currentUser, mw);
    f.exec();
  });
  w.Connect("ChangeSecurityQA", [mw] {
    TChangeQuestionForm f(*mw->DataModule(), App().currentUser, mw);
    // Through EndProgramOf, ending the program from this window closes the main window only after
    // this handler has returned.
    f.endProgram = EndProgramOf(mw);
    f.exec();
  });
}

void InstallStartupWindows(Tmain1& w) {
  Tmain1* mw = &w;
  shell::StartupHooks& h = w.Hooks();
  // Returns true unless the user chose import in the new-install window; v5Installed is passed on
  // to that window.
  h.firstTimeSetup = [mw](bool v5Installed) {
    TNewInstallForm f(v5Installed, mw);
    f.exec();
    return !f.ImportChosen();
  };
  h.updateAccounts = [mw] {
    // The empty braces pass a default-constructed third argument.
    ledger::TUpdateAccountsForm f(*mw->DataModule(), data::Today(), {}, mw);
    f.exec();
  };
  h.login = [mw] {
    TLoginForm f(*mw->DataModule(), mw);
    // A wrong security answer closes the login with "fail", which ends start-up.
    f.endProgram = [] {};
    f.exec();
    // Stored in App() after the login window closes and before start-up receives the outcome.
    App().securityQuestionMissing = f.SecurityQuestionMissing();
    // Start-up gets the typed user name together with the window's result and decides from them
    // what comes next.
    return shell::LoginOutcome{f.UserName(), f.Result()};
  };
  h.changeSecurityQuestion = [mw] {
    TChangeQuestionForm f(*mw->DataModule(), App().currentUser, mw);
    f.endProgram = EndProgramOf(mw);
    f.exec();
  };
  h.financialYearStart = [mw] {
    ledger::TFinYearStartForm f(mw);
    f.exec();
  };
  h.checkOverdrawn = [mw] { mw->CheckOverdrawn(); };
  // Each of these two hooks builds its own temporary Reminders object, so no state is carried from
  // generating to filling the display.
  h.generateReminders = [mw] { services::Reminders(*mw->DataModule(), data::Today).GenerateReminders(); };
  h.loadReminderDisplay = [mw] { services::Reminders(*mw->DataModule(), data::Today).FillReminderDisplay(); };
  h.loadBalanceWatch = [mw] { ledger::LoadBalanceWatch(*mw->DataModule(), mw->Watch()); };
  h.loadFavourites = [mw] { mw->LoadFavourites(); };
}

}  // namespace lark
