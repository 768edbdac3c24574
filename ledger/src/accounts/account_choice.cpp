/*
 * Builds the account-name lists that two windows show, picks which entry to preselect from the
 * stored "defaultac" setting, and writes that setting. DefaultIndex looks the setting up in the
 * finished list, so a default account that is not listed gives no match.
 */
#include "ledger/src/accounts/account_choice.h"

#include "data/src/account_table.h"
#include "data/src/settings_db.h"

namespace lark::ledger {
namespace {

QStringList Names(data::TDM& dm, bool includeClosed) {
  QStringList names;
  for (const data::AccountRow& r : includeClosed ? data::AllAccounts(dm) : data::ActiveAccounts(dm)) names << r.name;
  return names;
}

// The listed default account; -1 when none is set or it is not listed.
int DefaultIndex(data::TDM& dm, const QStringList& names) {
  if (!settingsDB::KeyExists(dm, "defaultac")) return -1;
  return names.indexOf(settingsDB::GetText(dm, "defaultac"));
}

}  // namespace

AccountChoice DefaultAccountChoice(data::TDM& dm) {
  AccountChoice c;
  c.names = Names(dm, false);
  c.selected = DefaultIndex(dm, c.names);
  return c;
}

AccountOutcome SetDefaultAccount(data::TDM& dm, const QString& name) {
  if (name.isEmpty()) return AccountOutcome::Fail(BoxKind::Warning, "Please choose an account");
  settingsDB::SetText(dm, "defaultac", name);
  return AccountOutcome::Done("Default account has been set");
}

AccountChoice ChooserAccounts(data::TDM& dm, bool includeClosed) {
  AccountChoice c;
  c.names = Names(dm, includeClosed);
  // An empty list keeps -1. Otherwise the first name is the fallback, replaced below only when the
  // default account is in the list.
  c.selected = c.names.isEmpty() ? -1 : 0;
  if (const int d = DefaultIndex(dm, c.names); d >= 0) c.selected = d;
  return c;
}

}  // namespace lark::ledger
