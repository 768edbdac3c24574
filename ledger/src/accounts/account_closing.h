// Closing an account (the window TAccFindCloseForm): only active accounts
// with a balance of exactly 0 are offered; closing marks the account, its
// automatic instructions and removes its reminders.
#pragma once

#include <QString>
#include <QStringList>

#include "common/src/datetime.h"
#include "ledger/src/accounts/account_outcome.h"
#include "ledger/src/accounts/account_reminders.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

// Marks instructions of a closed account in their Expired field.
inline constexpr const char* kExpiredAccountClosed = "C";

class AccountClosing {
 public:
  AccountClosing(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, TDateTime today);

  // The active accounts whose balance is exactly 0, in name order.
  QStringList ClosableAccounts() const;

  // Closes the account named `name` (after the window's confirmation):
  // refused while foreign-currency transactions of it are pending, or when
  // it is not found, with nothing written. On success the outcome carries
  // no text.
  AccountOutcome Close(const QString& name);

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  AccountReminders& reminders_;
  TDateTime today_;
};

}  // namespace lark::ledger
