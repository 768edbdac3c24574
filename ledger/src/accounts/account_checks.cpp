/*
 * Validates an account's limit fields in a fixed order: the ticked reminder days, then the credit
 * limit, then the near-limit amount, and finally both days are settled to integers. Each check
 * yields a warning naming its field, and CheckAccountLimits stops at the first one. Along the way
 * it writes settled values back into the caller's input.
 */
#include "ledger/src/accounts/account_checks.h"

#include "common/qt/locale_format.h"

namespace lark::ledger {
namespace {

// The text is trimmed before parsing, so "12.5" or an empty text gives nothing.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}


// A reminder day that is ticked: present, whole and 1 to 28.
std::optional<AccountOutcome> CheckDay(bool on, const QString& text, AccountField field, const char* emptyMsg,
                                       const char* invalidMsg, const char* rangeMsg) {
  // An unticked reminder is not checked at all, whatever its text.
  if (!on) return std::nullopt;
  if (text.trimmed().isEmpty()) return AccountOutcome::Warn(emptyMsg, field);
  const auto day = WholeNumber(text);
  if (!day) return AccountOutcome::Warn(invalidMsg, field);
  // For example, "29" or "0" gives rangeMsg.
  if (*day < 1 || *day > 28) return AccountOutcome::Warn(rangeMsg, field);
  return std::nullopt;
}

// A day that is off (or left empty) is stored as 1.
std::optional<int> SettleDay(bool on, QString& text) {
  // Writes "1" into the caller's text when the reminder is off or the text is empty, so an off day
  // always parses. A ticked day has already passed CheckDay.
  if (!on || text.trimmed().isEmpty()) text = "1";
  return WholeNumber(text);
}

}  // namespace

LimitsCheck CheckAccountLimits(AccountLimitsInput& in) {
  LimitsCheck r;
  // Stores the failure and returns r with limits left empty.
  auto fail = [&](AccountOutcome o) {
    r.failure = std::move(o);
    return r;
  };
  if (auto f = CheckDay(in.remindStatement, in.statementDay, AccountField::StatementDay,
                        "Please give a statement day number or turn off statement reminder",
                        "Invalid Statement Day entered",
                        "Invalid statement day entered. It must be between 1 and 28 inclusive"))
    return fail(*f);
  if (auto f = CheckDay(in.remindPayment, in.dueDay, AccountField::DueDay,
                        "Please give a payment due day number or turn off statement reminder",
                        "Invalid Payment Day entered",
                        "Invalid payment due day entered. It must be between 1 and 28 inclusive"))
    return fail(*f);

  AccountLimits v;
  // A credit limit is required whatever the reminder and warning settings.
  if (in.creditLimit.trimmed().isEmpty()) return fail(AccountOutcome::Warn("Please give a credit limit", AccountField::CreditLimit));
  const auto limit = MoneyFromLocaleText(in.creditLimit.trimmed());
  if (!limit) return fail(AccountOutcome::Warn("Invalid credit limit entered", AccountField::CreditLimit));
  v.creditLimit = *limit;

  if (in.warnNearCreditLimit && in.nearAmount.trimmed().isEmpty())
    return fail(AccountOutcome::Warn("Please give an amount or turn off warnings for being near credit limit ",
                     AccountField::NearAmount));
  // When the near-limit warning is off, any typed amount is replaced, so the stored near amount is
  // zero.
  if (!in.warnNearCreditLimit) in.nearAmount = "0";
  const auto near = MoneyFromLocaleText(in.nearAmount.trimmed());
  if (!near) return fail(AccountOutcome::Warn("Invalid amount entered", AccountField::NearAmount));
  v.nearAmount = *near;

  // The day checks above ran first, so a ticked day parses here just as it did there.
  const auto due = SettleDay(in.remindPayment, in.dueDay);
  if (!due) return fail(AccountOutcome::Warn("Invalid Due Day entered", AccountField::DueDay));
  v.dueDay = *due;
  const auto statement = SettleDay(in.remindStatement, in.statementDay);
  if (!statement) return fail(AccountOutcome::Warn("Invalid Statement Day entered", AccountField::StatementDay));
  v.statementDay = *statement;

  r.limits = v;
  return r;
}

// The name is trimmed and compared ignoring case, so " ZTotal " counts as reserved.
bool IsReservedAccountName(const QString& name) { return name.trimmed().compare("ztotal", Qt::CaseInsensitive) == 0; }

}  // namespace lark::ledger
