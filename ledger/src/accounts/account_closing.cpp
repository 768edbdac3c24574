/*
 * Offers zero-balance active accounts for closing, and closes one inside a single whole operation.
 * The account row is marked closed and dated, then its instructions are marked expired and its
 * reminders are removed. Each check that fails returns before anything is written.
 */
#include "ledger/src/accounts/account_closing.h"

#include "data/src/account_references.h"
#include "data/src/account_table.h"
#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"

namespace lark::ledger {

AccountClosing::AccountClosing(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, TDateTime today)
    : dm_(dm), dc_(dc), reminders_(reminders), today_(today) {}

QStringList AccountClosing::ClosableAccounts() const {
  QStringList names;
  for (const data::AccountRow& r : data::ActiveAccounts(dm_))
    if (r.balance.IsZero()) names << r.name;
  return names;
}

AccountOutcome AccountClosing::Close(const QString& name) {
  return data::AsOneOperation(dm_, [&]() -> AccountOutcome {
    // Checked first, inside the operation, so a refusal leaves the account untouched.
    if (data::HasPendingForeignTransactions(dm_, name))
      return AccountOutcome::Fail(BoxKind::Warning,
                                  "You Cannot close this account as there are foreign Currency Transactions Pending");
    auto row = data::FindAccountByName(dm_, name);
    if (!row) return AccountOutcome::Fail(BoxKind::Error, "An Error has occurred in accounts - Account not closed");

    row->status = data::kStatusClosed;
    // The archive date is the date part of the today given to the constructor, not the time of
    // this call.
    row->archiveDate = DateOf(today_);
    data::UpdateAccount(dm_, *row);
    FriendlyNames::RefreshFriendlyNames(dm_, dc_);
    data::MarkInstructionsExpired(dm_, row->code, kExpiredAccountClosed);
    reminders_.RemoveAccountReminders(row->name);
    FriendlyNames::RefreshFriendlyNames(dm_, dc_);
    return AccountOutcome::Done();
  });
}

}  // namespace lark::ledger
