// The checks of an account's reminder days, credit limit and near-limit
// amount, shared by opening and editing an account. They run in a fixed
// order and stop at the first failure.
#pragma once

#include <QString>
#include <optional>

#include "common/src/money.h"
#include "ledger/src/accounts/account_outcome.h"

namespace lark::ledger {

// The fields as typed. The checks write back the values they settle on: a
// day whose reminder is off becomes "1", the amount of a near-limit warning
// that is off becomes "0".
struct AccountLimitsInput {
  bool remindStatement = false;
  QString statementDay;
  bool remindPayment = false;
  QString dueDay;
  QString creditLimit;
  bool warnNearCreditLimit = false;
  QString nearAmount;
};

struct AccountLimits {
  int statementDay = 1;
  int dueDay = 1;
  Money creditLimit;
  Money nearAmount;
};

// The values to store, or the failed check (a warning box naming the field).
struct LimitsCheck {
  std::optional<AccountLimits> limits;
  AccountOutcome failure;
};
LimitsCheck CheckAccountLimits(AccountLimitsInput& in);

// The reserved name of the balance-history total row, in any case and
// between any blanks.
bool IsReservedAccountName(const QString& name);
inline constexpr const char* kReservedNameMessage =
    "The name ztotal is reserved for system usage. Please choose a different name";

}  // namespace lark::ledger
