/*
 * Describes the main window's menus, transaction buttons and report pages as static tables and
 * answers questions about a function key from them: whether it is admin-only, a report button, may
 * write data or opens a window, and whether opening must be refused because a table is empty or
 * the history has too little data. AllFunctionKeys merges the keys of all the tables, plus two
 * buttons found in none of them, without repeats. Every lookup is a linear scan over these tables.
 */
#include "shell/src/window/main_menu.h"

#include <set>

#include "data/src/own_reminder_table.h"
#include "data/src/table_rows.h"
#include "reports/src/analysis/balance_history.h"

namespace lark::shell {

const std::vector<Menu>& MainMenus() {
  // Each entry is a key and a caption in which "&" marks the shortcut letter and "&&" shows a
  // literal ampersand; the third value, where given, is the entry's admin-only flag read by
  // IsAdminOnly.
  static const std::vector<Menu> menus = {
      {"File1", "&File",
       {{"FileBackup", "&Back Up Data Set"}, {"FileRestore", "&Restore Data Set", true}, {"FileExit1", "E&xit"}}},
      {"AccountAdmin", "&Account Administration",
       {{"openaccount", "&Open Account"},
        {"Action1", "&Set Default Account"},
        {"EditAccount", "&Edit Account"},
        {"BalanceWatchSet", "&Balance Watch Settings"},
        {"CloseAccount", "&Close Account", true}}},
      {"AutoTransactions", "A&utomatic Transactions",
       {{"CreateAutoCredit", "&Create Auto Credits"},
        {"CreateAutoDebit", "C&reate Auto Debit"},
        {"CreateAutoTransfer", "Cr&eate Auto Transfer"},
        {"EditAutoCredits", "E&dit Auto Credits"},
        {"EditAutoDebit", "Ed&it Auto Debits"},
        {"EditAutoTransfer", "Edi&t Auto Transfer"},
        {"FindAutosbyAcc", "Di&splay Auto Transactions"},
        {"DelExpiredAutoTrans", "Delete Old Expired Instructions"},
        {"DueRunPostings", "Postings Since &Last Run"}}},
      {"CostCodes", "&Cost Codes",
       {{"EditCostCodeGroups", "Cost Code &Groups"},
        {"editcostcode", "&Cost Code Management", true},
        {"CCSummary", "C&ost Code Summary"}}},
      {"MultiCurrency", "&Multi-Currency",
       {{"ForDep", "&Deposit"},
        {"ForWithdraw", "&Withdraw"},
        {"PostForCurr", "&Post Foreign Transaction"},
        {"CreateCurrency", "&Create Currency", true},
        {"DelCurrency", "D&elete Currency", true}}},
      {"Reminders", "&Reminders",
       {{"AddReminders", "&Add Own Reminders"},
        {"EditReminders", "&Edit / Delete Reminders"},
        {"ReminderSettings", "&Reminder Settings"}}},
      {"UserAdmin", "U&ser Administration",
       {{"Changepass", "&Change Password"},
        {"ChangeSecurityQA", "Change Security Q && A"},
        {"CreateUser", "C&reate User", true},
        {"deluser", "&Delete User", true}}},
      {"TheArchive", "&The Archive",
       {{"ArchiveSettings", "&Archive Settings"},
        {"ArchiveStatus", "A&rchive Status"},
        {"ViewArchivedAccounts", "&View Accounts"},
        {"ViewArchive", "V&iew Transactions"}}},
      {"SystemUtilities", "S&ystem Utilities",
       {{"TranEdit", "&Transaction Edit / Delete", true},
        {"EditTranType", "&Edit Transaction Types", true},
        {"ImportTrans", "&Import Transactions"},
        {"Delaccounts", "&Delete Closed Accounts", true},
        {"sysdefaults", "Preferences"}}},
      {"Help1", "&Help",
       {{"HelpContents1", "&Contents"},
        {"Raisecall", "&Visit Support Web Site"},
        {"Action4", "&Request Support via email"},
        {"Helpabout", "&About"}}},
  };
  return menus;
}

const std::vector<ButtonEntry>& TransactionButtons() {
  static const std::vector<ButtonEntry> buttons = {
      {"depositbut", "Deposit", "depositbut"},
      {"withdrawbut", "Withdraw", "withdrawbut"},
      {"transferbut", "Transfer", "transferbut"},
      {"BMultiEntry", "Multi-Entry", "BMultiEntry"},
  };
  return buttons;
}

const std::vector<ReportPage>& ReportPages() {
  // The Favourites page's buttons have blank captions; the twelve buttons on the other pages carry
  // exactly the twelve captions of FavouriteFunctions, which is how ReportButtonFor finds a button
  // for each favourite function.
  static const std::vector<ReportPage> pages = {
      {"TabFavourites", "Favourites",
       {{"BFav1", "", "BFav1"}, {"BFav2", "", "BFav2"}, {"BFav3", "", "BFav3"}, {"BFav4", "", "BFav4"}}},
      {"TabBalances", "Balances",
       {{"BMonthlyStatus", "Monthly Status", "BMonthlyStatus"},
        {"Bdispbal", "Display Balances", "Bdispbal"},
        {"BBalanceOverview", "Balance Overview", "BBalanceOverview"},
        {"BBalanceHist", "Balance History", "BBalanceHist"}}},
      {"TabTransactions", "Transactions",
       {{"Breconcile", "Reconcile Statement", "Breconcile"},
        {"Bstatement", "Statement", "Bstatement"},
        {"BFindtrans", "Find Transactions", "BFindtrans"},
        {"BFinsumm", "Financial Summary", "BFinsumm"}}},
      {"TabCostcodes", "Costcodes",
       {{"BCostCodeInDetail", "Cost Code In Detail", "BCostCodeInDetail"},
        {"BCostCodeSummary", "Cost Code Summary", "CCSummary"},
        {"BCostCodeAnalysis", "Cost Code Analysis", "BCostCodeAnalysis"}}},
      {"TabForecasts", "Forecasts", {{"BBalanceForecast", "Balance Forecast", "BBalanceForecast"}}},
  };
  return pages;
}

// Keys come in order of first appearance: menu entries, then transaction buttons, then report
// buttons, then "BEditFavs" and "BProcessReminders"; the set drops repeats, so a key used twice is
// listed once.
std::vector<QString> AllFunctionKeys() {
  std::vector<QString> keys;
  std::set<QString> seen;
  auto add = [&](const char* k) {
    if (seen.insert(k).second) keys.push_back(k);
  };
  for (const Menu& m : MainMenus())
    for (const MenuEntry& e : m.entries) add(e.key);
  for (const ButtonEntry& b : TransactionButtons()) add(b.key);
  for (const ReportPage& p : ReportPages())
    for (const ButtonEntry& b : p.buttons) add(b.key);
  add("BEditFavs");
  add("BProcessReminders");
  return keys;
}

// The first menu entry with the key decides; a key found in no menu, any button's key included,
// counts as not admin-only.
bool IsAdminOnly(const QString& key) {
  for (const Menu& m : MainMenus())
    for (const MenuEntry& e : m.entries)
      if (key == e.key) return e.adminOnly;
  return false;
}

bool IsReportButtonKey(const QString& key) {
  for (const ReportPage& p : ReportPages())
    for (const ButtonEntry& b : p.buttons)
      if (key == b.key) return true;
  return false;
}

bool WritesData(const QString& key) {
  // Looking, printing, copying out and leaving; everything else may write.
  static const std::set<QString> readers = {
      "FileBackup",     "FileExit1",       "FindAutosbyAcc",   "DueRunPostings",    "CCSummary",         "ArchiveStatus",
      "ViewArchivedAccounts", "ViewArchive", "HelpContents1",  "Raisecall",         "Action4",
      "Helpabout",      "BMonthlyStatus",  "Bdispbal",         "BBalanceOverview",  "BBalanceHist",
      "Bstatement",     "BFindtrans",      "BFinsumm",         "BCostCodeInDetail", "BCostCodeAnalysis",
      "BBalanceForecast", "BFav1",        "BFav2",            "BFav3",             "BFav4"};
  // Any key not in the list, an unknown one included, counts as one that may write.
  return !readers.count(key);
}

QString ReadOnlyReason() {
  return "This data set is open read-only, because another copy of Ledgerlark is using it or its files may not be "
         "written: you can look at your data here, but not change it. Close the other copy and start Ledgerlark "
         "again to make changes.";
}

// Case is ignored, so "Admin" and "ADMIN" both count; any other level, "norm" included, does not.
bool IsAdminLevel(const QString& level) { return level.toLower() == "admin"; }

namespace {

// One refusal rule: opening the function with this key is refused with this message, in a box of
// this kind, when the named table has no rows.
struct OpenCheck {
  const char* key;
  const char* table;
  const char* message;
  BoxKind kind = BoxKind::Info;
};

const std::vector<OpenCheck>& OpenChecks() {
  static const std::vector<OpenCheck> checks = {
      {"EditAutoCredits", "TAutoCred", "There are no Automatic Credits to Display"},
      {"EditAutoDebit", "TAutoDebt", "There are no Automatic Debits to Display"},
      {"EditAutoTransfer", "TAutoTran", "There are no Automatic Transfers to Display"},
      {"PostForCurr", "TForTransact", "No Foreign Transactions Pending"},
      {"EditReminders", data::ownreminder::kObject, "No Reminders to edit"},
      {"ViewArchivedAccounts", "TArchAccounts", "No Account Details Archived yet", BoxKind::Warning},
  };
  return checks;
}

}  // namespace

// Balance History is tested first and ends the search either way; any other key is refused only
// when it has an entry in OpenChecks whose table is empty, so "EditAutoDebit" with no rows in
// "TAutoDebt" gives an information box, while "ViewArchivedAccounts" with no archived rows gives a
// warning.
std::optional<OpenRefusal> CheckBeforeOpening(const QString& key, data::TDM& dm) {
  if (key == "BBalanceHist") {
    // The history chart needs two snapshots of the total, or transactions
    // before the first one to work its months back from.
    if (!reports::HistoryToShow(dm))
      return OpenRefusal{BoxKind::Warning, "Insufficent Data to show any history"};
    return std::nullopt;
  }
  for (const OpenCheck& c : OpenChecks())
    if (key == c.key && !data::TableHasRows(dm, c.table)) return OpenRefusal{c.kind, c.message};
  return std::nullopt;
}

// Exit, back-up, restore, the help contents, the support web site and reminder processing open no
// window of their own; every other key, unknown ones included, counts as opening one.
bool OpensWindow(const QString& key) {
  return key != "FileExit1" && key != "FileBackup" && key != "FileRestore" && key != "HelpContents1" &&
         key != "Raisecall" && key != "BProcessReminders";
}

// True just for the two keys whose refusal comes in a warning box; every other key gives false.
bool ChecksAfterHiding(const QString& key) { return key == "BBalanceHist" || key == "ViewArchivedAccounts"; }

}  // namespace lark::shell
