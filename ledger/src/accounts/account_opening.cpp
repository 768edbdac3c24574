/*
 * Supplies the lists the new-account window offers, and creates an account inside one whole
 * operation. Create runs its checks in a fixed order, each returning a box tied to the field to
 * focus, and writes nothing until all of them pass. It then appends the row, posts any opening
 * balance as one leg, refreshes the friendly names and adds the reminders.
 */
#include "ledger/src/accounts/account_opening.h"

#include <algorithm>

#include "data/src/account_table.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "data/src/whole_operation.h"
#include "common/qt/locale_format.h"

namespace lark::ledger {

const QStringList& InvestGroups() {
  static const QStringList groups = {"[-none-]",           "Debts - Short Term",   "Debts - Medium Term",
                                     "Debts - Long Term",  "Savings - Short Term", "Savings - Medium Term",
                                     "Savings - Long Term"};
  return groups;
}

AccountOpening::AccountOpening(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, PostingEngine::Clock now)
    : dm_(dm), dc_(dc), reminders_(reminders), now_(std::move(now)) {}

QStringList AccountOpening::AccountTypes() const { return data::AccountTypeNames(dm_); }

QStringList AccountOpening::Currencies() const {
  QStringList c = data::CurrencyNames(dm_);
  // Sorted with locale-aware comparison, so the order follows the user's language rather than
  // code-point order.
  std::sort(c.begin(), c.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  return c;
}

std::optional<QString> AccountOpening::DefaultCurrency() const {
  if (!settingsDB::KeyExists(dm_, "defaultcur")) return std::nullopt;
  return settingsDB::GetText(dm_, "defaultcur");
}

AccountOutcome AccountOpening::Create(NewAccountInput& in) {
  return data::AsOneOperation(dm_, [&]() -> AccountOutcome {
    // The first check that fails decides the message and the focused field. For example, a blank
    // name with no bank reports only the name.
    if (IsReservedAccountName(in.name)) return AccountOutcome::Warn(kReservedNameMessage, AccountField::Name);
    if (in.name.trimmed().isEmpty()) return AccountOutcome::Warn("Please give the account a name", AccountField::Name);
    if (in.details.bank.isEmpty()) return AccountOutcome::Warn("Please give bank name", AccountField::Bank);
    if (in.details.type.isEmpty()) return AccountOutcome::Warn("Please give account type", AccountField::Type);
    if (in.foreignCurrency && in.currency.isEmpty())
      return AccountOutcome::Warn("Please give foreign Currency Details", AccountField::Currency);
    // The name is looked up and stored as typed; only the emptiness test trims it.
    if (data::FindAccountByName(dm_, in.name))
      return AccountOutcome::Fail(BoxKind::Error, "Account Name Already exists", AccountField::Name);
    const LimitsCheck check = CheckAccountLimits(in.details.limits);
    if (!check.limits) return check.failure;
    Money opening;
    // Blank text means no opening balance. Text that does not parse as a locale amount is refused
    // rather than taken as zero.
    if (!in.openingBalance.trimmed().isEmpty()) {
      const std::optional<Money> typed = MoneyFromLocaleText(in.openingBalance.trimmed());
      if (!typed) return AccountOutcome::Warn("Invalid opening balance entered", AccountField::OpeningBalance);
      opening = *typed;
    }

    data::AccountRow r;
    r.code = data::NextAccountCode(dm_);
    r.status = data::kStatusActive;
    r.name = in.name;
    r.homeCurrency = !in.foreignCurrency;
    if (in.foreignCurrency) r.currencyType = in.currency;
    ApplyAccountDetails(in.details, *check.limits, r);
    data::AppendAccount(dm_, r);
    if (!opening.IsZero()) {
      // Neither income nor spending: no cost code, no totals moved.
      PostingLeg leg;
      leg.ac_name = r.name;
      // The sign sets the direction and the amount is always posted positive. For example, -250.00
      // posts 250.00 with money_in false, and 250.00 posts 250.00 with money_in true.
      leg.money_in = !opening.IsNegative();
      leg.amount = opening.IsNegative() ? -opening : opening;
      leg.details = kOpeningBalanceDetails;
      leg.tran_type = kOpeningBalanceType;
      leg.tran_date = DateOf(now_());
      // A temporary engine using now_ posts the leg inside the same operation as the appended row.
      PostingEngine(dm_, nullptr, now_).PostLeg(leg);
    }

    FriendlyNames::RefreshFriendlyNames(dm_, dc_);
    SyncAccountReminders(reminders_, r, false);
    return AccountOutcome::Done("Account created successfully");
  });
}

}  // namespace lark::ledger
