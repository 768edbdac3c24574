// The account fields that both opening and editing take from the window,
// and how they go into an account row.
#pragma once

#include <QString>

#include "data/src/account_table.h"
#include "ledger/src/accounts/account_checks.h"
#include "ledger/src/accounts/account_reminders.h"

namespace lark::ledger {

// As typed. An empty type or group leaves the row's value as it is (on
// editing: the stored value was not among the choices).
struct AccountDetailsInput {
  QString type;
  QString friendlyName;
  QString bank;
  QString sortCode;
  QString accNum;
  QString cardNum;
  QString bic;
  QString iban;
  QString street1;
  QString street2;
  QString town;
  QString county;
  QString postCode;
  QString tel;
  QString comment;
  QString webSite;
  QString investGroup;
  bool fastPay = false;
  bool warnCreditLimit = false;
  bool warnOverdrawn = false;
  AccountLimitsInput limits;  // with the near-limit warning and both reminders
};

// Writes the details and the checked limits into the row (the friendly name
// trimmed).
void ApplyAccountDetails(const AccountDetailsInput& in, const AccountLimits& limits, data::AccountRow& row);

// Sets or removes the account's statement and payment reminders as its row
// asks, then rebuilds the reminder display.
void SyncAccountReminders(AccountReminders& reminders, const data::AccountRow& row, bool removeUnticked);

}  // namespace lark::ledger
