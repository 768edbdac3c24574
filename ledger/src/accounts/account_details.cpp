/*
 * Copies the window's account fields into an account row, and keeps the account's two monthly
 * reminders in step with the row's flags. Both opening and editing call these. Editing passes
 * removeUnticked so that an unticked reminder is deleted, while opening only adds reminders.
 */
#include "ledger/src/accounts/account_details.h"

namespace lark::ledger {

void ApplyAccountDetails(const AccountDetailsInput& in, const AccountLimits& v, data::AccountRow& r) {
  // Every field except type and group is overwritten, even with empty text. An empty type or group
  // keeps the stored value, so an edit whose stored value was not among the choices keeps it.
  if (!in.type.isEmpty()) r.typeAC = in.type;
  if (!in.investGroup.isEmpty()) r.investGroup = in.investGroup;
  r.friendlyName = in.friendlyName.trimmed();
  r.bank = in.bank;
  r.sortCode = in.sortCode;
  r.numOrRoll = in.accNum;
  r.cardNum = in.cardNum;
  r.bic = in.bic;
  r.iban = in.iban;
  r.street1 = in.street1;
  r.street2 = in.street2;
  r.town = in.town;
  r.county = in.county;
  r.postCode = in.postCode;
  r.tel = in.tel;
  r.comment = in.comment;
  r.webSite = in.webSite;
  r.fastPay = in.fastPay;
  r.warnCreditLimit = in.warnCreditLimit;
  r.warnOverdrawn = in.warnOverdrawn;
  r.warnNearCreditLimit = in.limits.warnNearCreditLimit;
  r.warnStatementDue = in.limits.remindStatement;
  r.warnPayDue = in.limits.remindPayment;
  // Days and amounts come from the checked limits, not from the typed input.
  r.statementDay = v.statementDay;
  r.dueDay = v.dueDay;
  r.creditLimit = v.creditLimit;
  r.nearAmount = v.nearAmount;
}

void SyncAccountReminders(AccountReminders& reminders, const data::AccountRow& r, bool removeUnticked) {
  if (r.warnStatementDue)
    reminders.AddSystemReminder("Monthly", true, kRemTypeStatement, "Statement Due", r.statementDay, r.name);
  else if (removeUnticked)
    reminders.RemoveSystemReminder(true, kRemTypeStatement, r.name);
  if (r.warnPayDue)
    reminders.AddSystemReminder("Monthly", true, kRemTypePayment, "Payment Due", r.dueDay, r.name);
  else if (removeUnticked)
    reminders.RemoveSystemReminder(true, kRemTypePayment, r.name);
  reminders.GenerateReminders();
  reminders.FillReminderDisplay();
}

}  // namespace lark::ledger
