// Account lists of plain names with the entry to preselect: the default
// account window (Tdefaultacform) and the account chooser (TAccFindForm).
#pragma once

#include <QString>
#include <QStringList>

#include "ledger/src/accounts/account_outcome.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct AccountChoice {
  QStringList names;
  int selected = -1;  // -1: nothing selected
};

// The active accounts in name order with the account of "defaultac"
// selected (nothing when it is not among them).
AccountChoice DefaultAccountChoice(data::TDM& dm);
// Stores `name` as "defaultac": "Default account has been set". Refused
// with a warning when no account is chosen.
AccountOutcome SetDefaultAccount(data::TDM& dm, const QString& name);

// The active accounts (all accounts when includeClosed) in name order; the
// first selected, or the default account when it is listed.
AccountChoice ChooserAccounts(data::TDM& dm, bool includeClosed);

}  // namespace lark::ledger
