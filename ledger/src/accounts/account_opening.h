// Opening an account (the window Taccnewform): the lists the window offers,
// the checks of "Create Account" in their order, and the new row with its
// reminders.
#pragma once

#include <QString>
#include <QStringList>

#include "ledger/src/accounts/account_details.h"
#include "ledger/src/accounts/account_outcome.h"
#include "ledger/src/accounts/account_reminders.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

// The balance groups of an account, "[-none-]" first.
const QStringList& InvestGroups();

struct NewAccountInput {
  QString name;
  bool foreignCurrency = false;
  QString currency;
  AccountDetailsInput details;
  // Optional, as typed: a non-zero amount (negative for money owed) is the
  // account's first transaction, dated today.
  QString openingBalance;
};

inline constexpr char kOpeningBalanceDetails[] = "Opening balance";
inline constexpr char kOpeningBalanceType[] = "Opening Balance";

class AccountOpening {
 public:
  AccountOpening(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders,
                 PostingEngine::Clock now = SystemNow);

  // The account types in table order.
  QStringList AccountTypes() const;
  // The currencies, sorted.
  QStringList Currencies() const;
  // The setting "defaultcur"; nothing when it does not exist.
  std::optional<QString> DefaultCurrency() const;

  // Runs the checks; when all pass, appends the account, refreshes the
  // friendly names and sets up its reminders; a non-zero opening balance is
  // posted in the same whole operation as the account. The outcome's text is the box
  // to show ("Account created successfully" on success). `in` gets the
  // values the checks settle on.
  AccountOutcome Create(NewAccountInput& in);

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  AccountReminders& reminders_;
  PostingEngine::Clock now_;
};

}  // namespace lark::ledger
