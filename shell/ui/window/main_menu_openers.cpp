/*
 * Gives every function key of the main window the code that builds and runs its modal window, and
 * fills the start-up hooks with the windows and steps start-up calls. ConnectWindows and
 * InstallStartupWindows both capture a raw pointer to the main window in every lambda, so the
 * window must outlive them. Nearly every lambda dereferences the data module, and many the cache
 * module, so they assume start-up has made both. The helpers in the unnamed namespace cover the
 * usual constructor shapes: data only, data and cache, data, cache and watch list, or data and
 * reminders.
 */
#include "shell/ui/window/main_menu_openers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>
#include <QTimer>

#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "ledger/src/watch/balance_watch_utils.h"
#include "ledger/ui/accounts/account_editing.h"
#include "ledger/ui/automatic/auto_edit_form.h"
#include "ledger/ui/automatic/auto_overview.h"
#include "ledger/ui/automatic/auto_new_form.h"
#include "ledger/ui/automatic/auto_overview_tidy.h"
#include "ledger/ui/automatic/auto_due_processing.h"
#include "ledger/ui/automatic/due_run_postings.h"
#include "ledger/ui/accounts/account_closing.h"
#include "ledger/ui/accounts/account_opening.h"
#include "ledger/ui/accounts/account_choice_default.h"
#include "ledger/ui/entry/deposit_withdraw_form.h"
#include "ledger/ui/entry/transfer_form.h"
#include "ledger/ui/currency/currency_upkeep_add.h"
#include "ledger/ui/costcodes/cost_code_management.h"
#include "ledger/ui/costcodes/cost_code_groups.h"
#include "ledger/ui/editing/transaction_edit.h"
#include "ledger/ui/currency/currency_upkeep_delete.h"
#include "ledger/ui/currency/foreign_entry_form.h"
#include "ledger/ui/multientry/multi_entry_form.h"
#include "ledger/ui/currency/foreign_posting.h"
#include "ledger/ui/accounts/account_deleting.h"
#include "ledger/ui/costcodes/fin_year_start.h"
#include "ledger/ui/posting/transaction_types.h"
#include "ledger/ui/watch/balance_watch_settings.h"
#include "ledger/ui/accounts/account_choice.h"
#include "reports/ui/analysis/balance_forecast.h"
#include "reports/ui/analysis/balance_history_overview.h"
#include "reports/ui/analysis/balance_history_view.h"
#include "reports/ui/analysis/cost_code_analysis.h"
#include "reports/ui/analysis/cost_code_status.h"
#include "reports/ui/analysis/cost_code_summary.h"
#include "reports/ui/analysis/financial_summary.h"
#include "reports/ui/search/tran_search_card.h"
#include "reports/ui/monthly/monthly_status.h"
#include "reports/ui/reconcile/reconciliation.h"
#include "reports/ui/statement/statement_find.h"
#include "reports/ui/search/tran_search.h"
#include "services/src/archive/archive_utils.h"
#include "services/src/reminders/reminders.h"
#include "services/ui/archive/arch_status.h"
#include "services/ui/archive/archive_form.h"
#include "services/ui/archive/archive_settings.h"
#include "services/ui/archive/archive_view.h"
#include "services/ui/archive/archive_view_accounts.h"
#include "services/ui/upgrades/upgrade_6010_form.h"
#include "services/ui/import/import_file_form.h"
#include "services/ui/reminders/own_reminder_forms_add.h"
#include "services/ui/reminders/own_reminder_forms_edit.h"
#include "shell/ui/window/keyboard_help.h"
#include "services/ui/reminders/reminder_settings.h"
#include "services/ui/users/change_question.h"
#include "services/ui/users/change_password.h"
#include "services/ui/users/create_user.h"
#include "services/ui/users/delete_user.h"
#include "services/ui/users/login.h"
#include "common/qt/dialogutils.h"
#include "shell/src/window/support.h"
#include "shell/ui/window/support_about.h"
#include "shell/ui/window/balances.h"
#include "shell/ui/window/favourites.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/setup/new_install.h"
#include "shell/ui/window/support_email.h"
#include "shell/ui/preferences/user_defaults.h"

namespace lark {
namespace {

// Runs a modal window built by make() and returns whether it ended with OK.
template <class Make>
bool Modal(Make make) {
  // The window is owned by the returned pointer and is destroyed when Modal returns. Any ending
  // other than Accepted, such as Cancel or closing the window, gives false.
  auto f = make();
  return f->exec() == QDialog::Accepted;
}

// Ends the program from inside a window: the main window closes once the
// window's handler has returned.
std::function<void()> EndProgramOf(Tmain1* mw) {
  // The outer lambda is what a window stores. Calling it only schedules the close.
  return [mw] {
    // A zero-delay timer runs after control is back in the event loop. Because mw is the context
    // object, Qt drops the call if the main window is destroyed first.
    QTimer::singleShot(0, mw, [mw] {
      mw->close();
      // The exit code is always 1. With no endProgram set, only the main window closes.
      if (mw->endProgram) mw->endProgram(1);
    });
  };
}

// The cache module start-up made for the run.
data::Tdc& Cache(Tmain1* mw) { return *mw->CacheModule(); }

// The reminders of the data set, kept in the main window's display cache.
services::Reminders RemindersOf(Tmain1* mw) {
  // Passes data::Today itself rather than a date, unlike the windows below that call
  // data::Today().
  return services::Reminders(*mw->DataModule(), mw->CacheModule(), data::Today);
}

// A window that changes reminders: built with the reminders of the data set.
template <class Form>
void ReminderWindow(Tmain1* mw) {
  // A fresh Reminders is built for each opening, so it works over the display cache as it stands
  // at that moment.
  services::Reminders reminders = RemindersOf(mw);
  Form f(*mw->DataModule(), reminders, mw);
  f.exec();
}

// An account window: it changes reminders and the friendly names.
template <class Form>
void AccountWindow(Tmain1* mw) {
  services::Reminders reminders = RemindersOf(mw);
  Form f(*mw->DataModule(), Cache(mw), reminders, mw);
  f.exec();
}

// The postings of a due run; a row opens its instruction's edit window or,
// for an administrator, the transaction's edit window on its day.
void ShowDuePostings(Tmain1* mw, ledger::DueRunList list) {
  // The administrator flag is read from the level field's current text, not from the context.
  ledger::TDueRunPostingsForm f(std::move(list), shell::IsAdminLevel(mw->LevelField()), mw);
  // Both callbacks capture f by reference, so they may only run while f exists, which is during
  // the exec below. Each edit window is parented to f so it appears over the postings list.
  f.openInstruction = [mw, &f](const ledger::DuePosting& p) {
    ledger::TAutoEditForm edit(*mw->DataModule(), Cache(mw), p.kind, &f);
    edit.ShowInstruction(p.autoTranID);
    edit.exec();
  };
  f.openTransaction = [mw, &f](const ledger::DuePosting& p) {
    // The edit window gets the main window's watch list, so a corrected posting updates the
    // watched balances.
    ledger::TTransactionEditForm edit(*mw->DataModule(), Cache(mw), &mw->Watch(), &f);
    edit.ShowTransaction(p.tranDate, p.postStamp);
    edit.exec();
  };
  f.exec();
}

// A window that needs only the data module.
template <class Form>
void DataWindow(Tmain1* mw) {
  Form f(*mw->DataModule(), mw);
  f.exec();
}

// A window that also reads the friendly names or the working caches.
template <class Form>
void CachedWindow(Tmain1* mw) {
  Form f(*mw->DataModule(), Cache(mw), mw);
  f.exec();
}

// A window that posts: besides the caches it gets the watch list, so its postings update the
// watched balances.
template <class Form>
void PostingWindow(Tmain1* mw) {
  Form f(*mw->DataModule(), Cache(mw), &mw->Watch(), mw);
  f.exec();
}

// "Find by Card Number" of an entry window: the account of a card, found
// by part of its number, or nothing when the search is cancelled.
std::function<std::optional<QString>()> CardSearchOver(Tmain1* mw, QWidget* window) {
  // The search window is parented to the entry window that asked for it. The lambda holds that
  // window's pointer, so it must not run after that window is gone.
  return [mw, window]() -> std::optional<QString> {
    reports::TCardSearchForm search(*mw->DataModule(), window);
    if (search.exec() != QDialog::Accepted) return std::nullopt;
    // On OK, returns whatever the result field holds.
    return search.ResultName->text();
  };
}

// The archive run in its progress window. Archived accounts leave the
// friendly names.
void RunArchive(Tmain1* mw) {
  {
    // The inner scope destroys the archive window before the friendly names are refreshed.
    TArchiveForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  }
  // The refresh runs whatever the archive window's result was.
  FriendlyNames::RefreshFriendlyNames(*mw->DataModule(), Cache(mw));
}

}  // namespace

// Keys passed here must match the action and button names the main window uses. A key with no
// opener stays disabled.
void ConnectWindows(Tmain1& w) {
  Tmain1* mw = &w;
  // Help and support.
  // Help always answers: the page opens, or a box says where it is.
  w.Connect("HelpContents1", [mw] {
    // The URL opener is handed in as a function, so OpenHelp itself does not depend on
    // QDesktopServices.
    OpenHelp(mw->Context().programDir, {}, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
  });
  w.Connect("Raisecall", [] {
    // A failed browser launch only shows an error box. Nothing else changes.
    if (!QDesktopServices::openUrl(QUrl(shell::kSupportWebPage))) ErrorBox("Unable to invoke internet browser");
  });
  w.Connect("Action4",
            [mw] { Modal([&] { return std::make_unique<TSupportEmailForm>(mw->Context().programBuild, mw); }); });
  w.Connect("Helpabout", [mw] { Modal([&] { return std::make_unique<TAboutBox>(mw->Context().programBuild, mw); }); });

  // The main window's own windows.
  w.Connect("sysdefaults", [mw] {
    Modal([&] { return std::make_unique<Tuserdefaultform>(*mw->DataModule(), mw->CacheModule(), mw); });
  });
  w.Connect("Bdispbal", [mw] { Modal([&] { return std::make_unique<TBalanceForm>(*mw->DataModule(), mw); }); });
  // The window offers only the favourites that can open now. The favourites are replaced only on
  // OK, and SetFavourites also refreshes the four buttons.
  w.Connect("BEditFavs", [mw] {
    TFavouriteButtonsChangeForm f(*mw->DataModule(), mw->favourites(), mw->AvailableFavourites(), mw);
    if (f.exec() == QDialog::Accepted) mw->SetFavourites(f.Chosen());
  });

  // Accounts.
  w.Connect("openaccount", [mw] { AccountWindow<ledger::Taccnewform>(mw); });
  w.Connect("EditAccount", [mw] { AccountWindow<ledger::Tacceditform>(mw); });
  w.Connect("CloseAccount", [mw] { AccountWindow<ledger::TAccFindCloseForm>(mw); });
  // The default-account window needs only the data module.
  w.Connect("Action1", [mw] { DataWindow<ledger::Tdefaultacform>(mw); });
  w.Connect("Delaccounts", [mw] { CachedWindow<ledger::TDelAccForm>(mw); });
  w.Connect("EditTranType", [mw] { DataWindow<ledger::TTranTypeForm>(mw); });

  // Deposit, withdrawal and transfer: postings keep the watched balances
  // of the main window current.
  w.Connect("depositbut", [mw] { PostingWindow<ledger::TDepositForm>(mw); });
  // The form is built first, so the card search can be parented to it before exec.
  w.Connect("withdrawbut", [mw] {
    ledger::TWithdrawForm f(*mw->DataModule(), Cache(mw), &mw->Watch(), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });
  w.Connect("transferbut", [mw] { PostingWindow<ledger::TTransferForm>(mw); });
  w.Connect("BMultiEntry", [mw] {
    ledger::TMultiEntryForm f(*mw->DataModule(), Cache(mw), &mw->Watch(), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });

  // Corrections and cost codes.
  w.Connect("TranEdit", [mw] { PostingWindow<ledger::TTransactionEditForm>(mw); });
  w.Connect("editcostcode", [mw] {
    // The cost-code window gets today's date along with the caches.
    ledger::TCostCodeEditForm f(*mw->DataModule(), Cache(mw), data::Today(), mw);
    f.exec();
  });
  w.Connect("EditCostCodeGroups", [mw] { DataWindow<ledger::TCostCodeGroupForm>(mw); });

  // Foreign currency: entries kept pending until posted in home currency.
  w.Connect("ForDep", [mw] { CachedWindow<ledger::TForDepositForm>(mw); });
  // The foreign withdrawal gets the card search but no watch list. Only PostForCurr, which posts
  // in home currency, gets the watch list.
  w.Connect("ForWithdraw", [mw] {
    ledger::TForWithdrawForm f(*mw->DataModule(), Cache(mw), mw);
    f.SetCardSearch(CardSearchOver(mw, &f));
    f.exec();
  });
  w.Connect("PostForCurr", [mw] { PostingWindow<ledger::TPostForTranForm>(mw); });
  w.Connect("CreateCurrency", [mw] { DataWindow<ledger::TAddCurrencyForm>(mw); });
  w.Connect("DelCurrency", [mw] { DataWindow<ledger::TDeleteCurrencyForm>(mw); });

  // Statements, reconciliation and the transaction search.
  w.Connect("Bstatement", [mw] {
    reports::TStatementFindForm f(*mw->DataModule(), Cache(mw), data::Today(), mw);
    f.exec();
  });
  w.Connect("BFindtrans", [mw] {
    reports::TTranFindForm f(*mw->DataModule(), Cache(mw), data::Today(), mw);
    f.exec();
  });
  // The account is chosen first. A cancel or an empty choice returns before the working indicator
  // turns on.
  w.Connect("Breconcile", [mw] {
    QString account;
    {
      // The find window lives only in this scope, so it is gone before the reconciliation opens.
      ledger::TAccFindForm find(*mw->DataModule(), mw);
      if (find.exec() != QDialog::Accepted || find.ChosenName().isEmpty()) return;
      account = find.ChosenName();
    }
    mw->SetWorking(true);
    // The destructor turns the working indicator off on every way out of the lambda, including
    // when ShowForm returns false.
    struct Idle {
      Tmain1* w;
      ~Idle() { w->SetWorking(false); }
    } idle{mw};
    reports::TStateChkForm f(*mw->DataModule(), Cache(mw), mw);
    f.Acc_Nameedit->setText(account);
    // The window runs only when ShowForm reports it is ready for the chosen account.
    if (f.ShowForm()) f.exec();
  });

  // Standing instructions.
  w.Connect("CreateAutoCredit", [mw] { CachedWindow<ledger::TAutoCredNewForm>(mw); });
  w.Connect("CreateAutoDebit", [mw] { CachedWindow<ledger::TAutoDebtNewForm>(mw); });
  w.Connect("CreateAutoTransfer", [mw] { CachedWindow<ledger::TAutoTranNewForm>(mw); });
  w.Connect("EditAutoCredits", [mw] { CachedWindow<ledger::TAutoCredEditForm>(mw); });
  w.Connect("EditAutoDebit", [mw] { CachedWindow<ledger::TAutoDebtEditForm>(mw); });
  w.Connect("EditAutoTransfer", [mw] { CachedWindow<ledger::TAutoTranEditForm>(mw); });
  w.Connect("FindAutosbyAcc", [mw] { CachedWindow<ledger::TAutoFindByAcForm>(mw); });
  w.Connect("DelExpiredAutoTrans", [mw] { DataWindow<ledger::TAutoTranTidyForm>(mw); });
  // Shows the postings of the last due run recorded in the data set.
  w.Connect("DueRunPostings", [mw] { ShowDuePostings(mw, ledger::LastDueRunPostings(*mw->DataModule())); });

  // Reminders and the balance watch.
  w.Connect("AddReminders", [mw] { ReminderWindow<TOwnRemindersAddForm>(mw); });
  w.Connect("EditReminders", [mw] { ReminderWindow<TOwnRemindersEditForm>(mw); });
  w.Connect("ReminderSettings", [mw] {
    services::Reminders reminders = RemindersOf(mw);
    TReminderSettingsForm f(*mw->DataModule(), reminders, mw);
    f.exec();
  });
  w.Connect("BProcessReminders", [mw] {
    // Returns how many reminders were cleared. The display is reloaded even when the count is
    // zero. The box telling the user there was nothing to clear appears only then.
    const int cleared = services::ProcessReminders(*mw->DataModule(), mw->CacheModule(), data::Today);
    mw->ReloadReminders();
    if (cleared == 0) InfoBox(services::kNothingToClear);
  });
  w.Connect("BalanceWatchSet", [mw] {
    // The watch list is passed directly, so settings changed in the form take effect on the main
    // window's list.
    ledger::TBalanceWatchForm f(*mw->DataModule(), Cache(mw), mw->Watch(), mw);
    f.exec();
  });
  w.Connect("BMonthlyStatus", [mw] {
    reports::TMonthlyStatusForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });

  // The archive: switching archiving on runs it at once.
  w.Connect("ArchiveSettings", [mw] {
    // The settings window is destroyed before any archive run starts.
    bool runNow = false;
    {
      TArchiveSettingsForm f(*mw->DataModule(), mw);
      // The archive runs on any OK with the box ticked, including when it was already ticked
      // before.
      runNow = f.exec() == QDialog::Accepted && f.ArchiveFlag->isChecked();
    }
    if (runNow) RunArchive(mw);
  });
  w.Connect("ArchiveStatus", [mw] {
    TArchStatusForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });
  w.Connect("ViewArchive", [mw] {
    TArchiveViewForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });
  w.Connect("ViewArchivedAccounts", [mw] { DataWindow<TArchiveViewAccountsForm>(mw); });

  // Analysis: forecasts, balance history, cost codes and the financial summary.
  w.Connect("BBalanceForecast", [mw] {
    reports::TBalanceForecastForm f(*mw->DataModule(), Cache(mw), data::Today(), mw);
    f.exec();
  });
  w.Connect("BBalanceHist", [mw] {
    reports::TBalanceHistoryViewForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });
  w.Connect("BBalanceOverview", [mw] { DataWindow<reports::TBalanceOverviewForm>(mw); });
  w.Connect("BCostCodeInDetail", [mw] {
    reports::TCCStatusForm f(*mw->DataModule(), Cache(mw), data::Today(), mw);
    f.exec();
  });
  w.Connect("CCSummary", [mw] {
    reports::TCCSummaryForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });
  w.Connect("BCostCodeAnalysis", [mw] {
    reports::TCCAnalysisForm1 f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });
  w.Connect("BFinsumm", [mw] {
    reports::THealthCheckForm f(*mw->DataModule(), data::Today(), mw);
    f.exec();
  });

  // Bank-file import.
  w.Connect("ImportTrans", [mw] {
    // The import also gets the watch list, so imported postings update the watched balances. It
    // also gets the run's registry key.
    TImportGetFileForm f(*mw->DataModule(), Cache(mw), &mw->Watch(), mw->Context().registryKey, mw);
    f.exec();
  });

  // Users.
  w.Connect("CreateUser", [mw] { DataWindow<TCreateUserForm>(mw); });
  w.Connect("deluser", [mw] {
    // The user windows act on the user that start-up recorded in the context.
    TDelUserForm f(*mw->DataModule(), mw->Context().currentUser, mw);
    f.exec();
  });
  w.Connect("Changepass", [mw] {
    TChangeUserForm f(*mw->DataModule(), mw->Context().currentUser, mw);
    f.exec();
  });
  w.Connect("ChangeSecurityQA", [mw] {
    TChangeQuestionForm f(*mw->DataModule(), mw->Context().currentUser, mw);
    // Here a failed security change closes the main window and ends the program through
    // EndProgramOf.
    f.endProgram = EndProgramOf(mw);
    f.exec();
  });
}

// The hooks must be filled before the window is shown, because start-up calls them from
// FormActivate.
void InstallStartupWindows(Tmain1& w) {
  Tmain1* mw = &w;
  shell::StartupHooks& h = w.Hooks();
  // The flag is passed through to the set-up window. Its result is what start-up reads to decide
  // whether to go on.
  h.firstTimeSetup = [mw](bool v5Installed) {
    TNewInstallForm f(mw->Context(), v5Installed, mw);
    // Closed before the data set was made, or left for the import: the
    // program ends.
    return f.exec() == QDialog::Accepted && !f.ImportChosen();
  };
  // The upgrade window gets the build the tables come from, the program's own build and the
  // registry key.
  h.tableUpgrade = [mw](int fromBuild) {
    TUpgrade6010Form f(*mw->DataModule(), fromBuild, data::Today(), mw->Context().programBuild,
                       mw->Context().registryKey, mw);
    f.exec();
  };
  // What the due processing posted is shown after the login, not before.
  auto posted = std::make_shared<ledger::DueRunReport>();
  // posted is shared by this hook and showDuePostings. This hook writes the report only after the
  // update window closes, so showDuePostings sees the postings only if it runs later.
  h.updateAccounts = [mw, posted] {
    ledger::TUpdateAccountsForm f(*mw->DataModule(), mw->Context(), data::Today(), {}, mw);
    f.exec();
    *posted = f.Report();
  };
  h.showDuePostings = [mw, posted] {
    // Nothing is shown when the report has no postings, for example when the update posted
    // nothing.
    if (posted->postings == 0) return;
    // The postings are read back from the data module over the report's from–to range.
    ShowDuePostings(mw, ledger::DueRunPostings(*mw->DataModule(), posted->from, posted->to));
  };
  h.login = [mw] {
    TLoginForm f(*mw->DataModule(), mw->Context(), mw);
    // A wrong security answer closes the login with "fail", which ends start-up.
    f.endProgram = [] {};
    f.exec();
    // The outcome is read from the form after exec, while the form still exists.
    return shell::LoginOutcome{f.UserName(), f.Result(), f.SecurityQuestionMissing()};
  };
  h.changeSecurityQuestion = [mw] {
    TChangeQuestionForm f(*mw->DataModule(), mw->Context().currentUser, mw);
    // Unlike the login, this window ends the program directly when it fails.
    f.endProgram = EndProgramOf(mw);
    f.exec();
  };
  h.financialYearStart = [mw] {
    ledger::TFinYearStartForm f(*mw->DataModule(), mw);
    f.exec();
  };
  h.checkOverdrawn = [mw] { mw->CheckOverdrawn(); };
  // Generating and filling the display each build their own Reminders over the same display cache.
  h.generateReminders = [mw] { RemindersOf(mw).GenerateReminders(); };
  h.loadReminderDisplay = [mw] { RemindersOf(mw).FillReminderDisplay(); };
  h.archiveIfDue = [mw] {
    // The archive runs during start-up only when ArchiveDue reports it is due for today.
    if (services::ArchiveUtils::ArchiveDue(*mw->DataModule(), data::Today())) RunArchive(mw);
  };
  // Fills the main window's own watch list from the data set, which is the list that postings
  // later keep current.
  h.loadBalanceWatch = [mw] { ledger::LoadBalanceWatch(*mw->DataModule(), mw->Watch()); };
  h.loadFavourites = [mw] { mw->LoadFavourites(); };
}

}  // namespace lark
