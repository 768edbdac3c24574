/*
 * Holds a fixed table pairing window object names with a section id and heading in the help page,
 * looks a window up in it, and builds the local file URL that F1 opens.
 */
#include "shell/src/window/help_topics.h"

namespace lark::shell {

const std::vector<HelpTopic>& HelpTopics() {
  // Several windows share one section, for example the three auto-creation windows all lead to
  // "auto-new"; the vector is built on the first call and kept for the program's life, which lets
  // HelpTopicFor return pointers into it.
  static const std::vector<HelpTopic> topics = {
      {"main1", "main-window", "The main window"},
      {"LoginForm", "login", "Please Login"},
      {"ForgotPassForm", "forgot-password", "New Password Request"},
      {"NewInstallForm", "first-time-setup", "Welcome to Ledgerlark"},
      {"DirectoryGetForm", "choose-data-location", "Choose Data Location"},
      {"DepositForm", "deposit", "Deposit Funds"},
      {"WithdrawForm", "withdraw", "Withdraw"},
      {"TransferForm", "transfer", "Transfer Between Accounts"},
      {"MultiEntryForm", "multi-entry", "Multiple Transaction Entry"},
      {"SimTranDispForm", "similar-transactions", "Similar Transactions Warning"},
      {"dialogmemoform", "information", "Information"},
      {"accnewform", "open-account", "Open Account"},
      {"acceditform", "edit-account", "Edit Account Details"},
      {"AccFindForm", "find-account", "Find Account"},
      {"AccFindCloseForm", "close-account", "Close Account"},
      {"defaultacform", "default-account", "Set Default Account"},
      {"DelAccForm", "delete-closed-accounts", "Delete Account"},
      {"BalanceWatchForm", "balance-watch", "Balance Watch Settings"},
      {"BalanceForm", "balances", "Account Balances"},
      {"overdrawnwarningForm", "overdrawn", "Overdrawn Warnings"},
      {"FavouriteButtonsChangeForm", "favourites", "Favourite Report Buttons"},
      {"AutoCredNewForm", "auto-new", "Creating automatic transactions"},
      {"AutoDebtNewForm", "auto-new", "Creating automatic transactions"},
      {"AutoTranNewForm", "auto-new", "Creating automatic transactions"},
      {"AutoCredEditForm", "auto-edit", "Editing automatic transactions"},
      {"AutoDebtEditForm", "auto-edit", "Editing automatic transactions"},
      {"AutoTranEditForm", "auto-edit", "Editing automatic transactions"},
      {"FindAutoForm", "auto-find", "Find Automatic Transaction"},
      {"AutoFindByAcForm", "auto-display", "Display Automatic Transactions by Account"},
      {"AutoTranTidyForm", "auto-tidy", "Delete Old Automatic Transaction Instructions"},
      {"UpdateAccountsForm", "due-processing", "Updating Accounts"},
      {"CostCodeGroupForm", "cost-code-groups", "Cost Code Groups"},
      {"CostCodeEditForm", "cost-code-management", "Cost Code Management"},
      {"CCEditDialogForm", "cost-code-edit", "Cost Code Edit"},
      {"FindCCForm", "select-cost-code", "Select Cost Code"},
      {"FinYearStartForm", "financial-year", "Financial Year Setup"},
      {"AddCurrencyForm", "add-currency", "Add Currency"},
      {"DeleteCurrencyForm", "delete-currency", "Delete a Currency"},
      {"ForDepositForm", "foreign-entry", "Foreign currency deposits and withdrawals"},
      {"ForWithdrawForm", "foreign-entry", "Foreign currency deposits and withdrawals"},
      {"PostForTranForm", "post-foreign", "Post Foreign Transactions"},
      {"TranTypeForm", "transaction-types", "Modify Transaction Types"},
      {"TransactionEditForm", "transaction-edit", "Transaction Edit/Delete"},
      {"TransactionEdit2Form", "edit-transaction", "Edit Transaction"},
      {"EditChangeTypeForm", "change-type", "Change Transaction Type"},
      {"TransactionEdit4Form", "change-date", "Change Transaction Date"},
      {"StatementFindForm", "display-statement", "Display Statement"},
      {"StatementForm", "statement", "Statement Display"},
      {"StateChkForm", "reconcile", "Reconcile Account"},
      {"TranFindForm", "transaction-finder", "Transaction Finder"},
      {"TranFindResultsForm", "find-results", "Transaction Find Results"},
      {"CardSearchForm", "card-search", "Search by Card Number"},
      {"MonthlyStatusForm", "monthly-status", "Monthly Status"},
      {"BalanceForecastForm", "balance-forecast", "Balance Forecast"},
      {"BalanceOverviewForm", "balance-overview", "Balance Overview"},
      {"BalanceHistoryViewForm", "balance-history", "Balance History"},
      {"CCAnalysisForm1", "cost-code-analysis", "Cost Code Analysis"},
      {"CCStatusForm", "cost-code-status", "Cost Code Status"},
      {"CCSummaryForm", "cost-code-summary", "Cost Code Summary"},
      {"HealthCheckForm", "financial-summary", "Financial Summary"},
      {"OwnRemindersAddForm", "add-reminders", "Add own Reminders"},
      {"OwnRemindersEditForm", "edit-reminders", "Edit / Delete own reminders"},
      {"ReminderSettingsForm", "reminder-settings", "Reminder Settings"},
      {"CreateUserForm", "create-user", "Create New User"},
      {"ChangeUserForm", "change-password", "Change Password"},
      {"ChangeQuestionForm", "change-question", "Change Security Question and Answer"},
      {"DelUserForm", "delete-user", "Delete User"},
      {"ArchiveSettingsForm", "archive-settings", "Archive Settings"},
      {"ArchStatusForm", "archive-status", "Archive Status"},
      {"ArchiveForm", "archiving", "Archiving"},
      {"ArchiveViewForm", "archive-transactions", "Archive View - Transactions"},
      {"ArchiveViewAccountsForm", "archive-accounts", "Archive View - Accounts"},
      {"Upgrade6010Form", "upgrade", "Upgrade to 6010"},
      {"DataImportForm", "data-import", "Data Import"},
      {"ImportGetFileForm", "import", "Import from File"},
      {"ImportGetCostCodeForm", "import-cost-code", "Select New Cost Code"},
      {"userdefaultform", "preferences", "Set Defaults"},
      {"AboutBox", "about", "About"},
      {"SupportEmailForm", "support-email", "Request Support via email"},
  };
  return topics;
}

// Linear search with an exact, case-sensitive comparison, so "dialogmemoform" matches only in
// lower case; the first match wins and a name absent from the table gives nullptr.
const HelpTopic* HelpTopicFor(const QString& windowName) {
  for (const HelpTopic& t : HelpTopics())
    if (windowName == QLatin1String(t.window)) return &t;
  return nullptr;
}

// The page is taken as a local file path; an empty anchor leaves the URL without a fragment, so
// the page opens at its start, while an anchor such as "login" becomes the "#login" fragment.
QUrl HelpUrl(const QString& page, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(page);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

}  // namespace lark::shell
