/*
 * Adds and deletes currencies. An added currency is stored as non-system; Delete refuses an empty
 * choice, a built-in name, a currency that accounts or pending foreign transactions name, and a
 * declined confirmation, in that order, before removing the user row.
 */
#include "ledger/src/currency/currency_upkeep.h"

#include "common/qt/dialogutils.h"
#include "data/src/account_table.h"
#include "data/src/currency_table.h"
#include "data/src/foreign_transaction_table.h"

namespace lark::ledger {
namespace {

// Names compare trimmed and ignoring case, so " usd" and "USD" match.
bool SameName(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CurrencyUpkeep::Add(const QString& name) {
  const QString currency = name.trimmed();
  if (currency.isEmpty()) {
    WarningBox("You Must Type in a Currency to add it");
    return false;
  }
  // The trimmed name is the one checked and stored.
  if (data::CurrencyExists(dm_, currency)) {
    ErrorBox("Currency Already Exists");
    return false;
  }
  data::AppendCurrency(dm_, {currency, false});
  InfoBox("Currency has been added");
  return true;
}

QStringList CurrencyUpkeep::Deletable() const {
  QStringList names;
  for (const data::CurrencyRow& r : data::Currencies(dm_))
    if (!r.system) names << r.currency;
  return names;
}

QString CurrencyUpkeep::UsedBy(const QString& currency) const {
  QStringList accounts;
  for (const data::AccountRow& a : data::AllAccounts(dm_))
    if (SameName(a.currencyType, currency)) accounts << a.name.trimmed();
  const int pending = data::ForeignTransactionsInCurrency(dm_, currency);
  QStringList uses;
  if (!accounts.isEmpty())
    uses << QString(accounts.size() == 1 ? "the account " : "the accounts ") + accounts.join(", ");
  if (pending > 0)
    uses << QString::number(pending) +
                (pending == 1 ? " pending foreign transaction" : " pending foreign transactions");
  return uses.join(" and ");
}

bool CurrencyUpkeep::Delete(const QString& chosen) {
  if (chosen.isEmpty()) {
    WarningBox("Please Select a Currency to delete");
    return false;
  }
  bool builtIn = false;
  for (const data::CurrencyRow& r : data::Currencies(dm_))
    if (SameName(r.currency, chosen) && r.system) builtIn = true;
  // A built-in match blocks only when no user currency of the same name is among the deletable
  // ones.
  if (builtIn && !Deletable().contains(chosen, Qt::CaseInsensitive)) {
    ErrorBox("The currency " + chosen + " is built in and cannot be deleted");
    return false;
  }
  // Deleting it would leave rows naming a currency that no longer exists.
  const QString uses = UsedBy(chosen);
  if (!uses.isEmpty()) {
    ErrorBox("The currency " + chosen + " cannot be deleted: it is used by " + uses);
    return false;
  }
  if (ConfirmYesNo("Are you sure?") == Answer::No) return false;
  // False here means no user row of that name, reported as not found.
  if (!data::DeleteUserCurrency(dm_, chosen)) {
    ErrorBox("The currency " + chosen + " was not found");
    return false;
  }
  InfoBox("Currency Deleted");
  return true;
}

}  // namespace lark::ledger
