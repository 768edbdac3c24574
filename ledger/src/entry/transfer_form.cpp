/*
 * Backs the transfer form: Side and Layout turn the two chosen display names into what the form
 * shows, and Ok checks the input, posts one transfer through the PostingEngine and reports it. Ok
 * recomputes Layout, so its conversion rule matches what the form showed. last_ holds the engine's
 * result only after a successful post.
 */
#include "ledger/src/entry/transfer_form.h"

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/friendly_names.h"

namespace lark::ledger {

TransferForm::TransferForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, TDateTime today,
                           PostingEngine::Clock now)
    : dm_(dm), dc_(dc), today_(DateOf(today)), engine_(dm, watch, std::move(now)) {}

Choices TransferForm::Accounts() const { return AccountChoices(dm_, dc_); }

QString TransferForm::TodayText() const { return DateToShortText(today_); }

TransferSide TransferForm::Side(const QString& merged) const {
  TransferSide s;
  s.facts = FactsOfChoice(dm_, dc_, merged);
  // An unknown account leaves the currency label empty and no foreign warning.
  if (!s.facts.found) return s;
  s.currencyLabel = s.facts.homeCurrency ? QString("Home Currency") : s.facts.currencyType;
  s.foreignWarning = !s.facts.homeCurrency;
  return s;
}

TransferLayout TransferForm::Layout(const QString& from, const QString& to) const {
  TransferLayout l;
  l.from = Side(from);
  l.to = Side(to);
  // A foreign account on either side makes this a conversion, which also rules out faster payments
  // below.
  l.conversion = l.from.foreignWarning || l.to.foreignWarning;
  l.typeLabel = l.conversion ? "Convertion" : "";
  l.fastPay = !l.conversion && l.from.facts.found && l.to.facts.found && l.from.facts.fastPay && l.to.facts.fastPay;
  l.details = from + " > " + to;
  return l;
}

EntryResult TransferForm::Ok(const TransferInput& in) {
  const auto stop = [](const char* text, EntryField field, bool red = false) {
    WarningBox(text);
    return EntryResult::Stop(field, red);
  };
  // Decided before the checks because the "Converts to" check depends on it.
  const bool conversion = Layout(in.from, in.to).conversion;
  if (in.from.isEmpty()) return stop("Please select an Account for this transaction", EntryField::Account);
  if (in.details.trimmed().isEmpty()) return stop("Plese give payee information", EntryField::Details);
  if (conversion && in.convertText.trimmed().isEmpty())
    return stop("Please enter the amount the transfer converts to", EntryField::Convert, true);
  if (in.from == in.to)
    return stop("You cannot tranfer to the same account as you are transfering from", EntryField::ToAccount);
  const std::optional<Money> amount = ReadAmount(in.amountText);
  if (!amount) return EntryResult::Stop(EntryField::Amount, true);
  // ReadAmount rejects only unreadable text, so zero and negative amounts get their own boxes
  // here; "0.00" stops red on the amount.
  if (amount->IsZero())
    return stop("Zero amounts not allowed - please put in correct amount", EntryField::Amount, true);
  if (amount->IsNegative()) return stop("Amount can not be negative - please re-enter", EntryField::Amount, true);
  // Without a conversion the receiving side gets the amount paid out.
  Money received = *amount;
  if (conversion) {
    const std::optional<Money> converted = ReadAmount(in.convertText);
    if (!converted) return EntryResult::Stop(EntryField::Convert, true);
    if (converted->IsZero()) return stop("Conversion Amount cannot be 0", EntryField::Convert, true);
    if (converted->IsNegative()) return stop("Conversion Amount cannot be negative", EntryField::Convert, true);
    received = *converted;
  }
  const std::optional<TDateTime> date = ReadDate(in.dateText);
  if (!date) return EntryResult::Stop(EntryField::Date, true);
  if (!ConfirmDateDistance(*date, today_)) return EntryResult::Stop(EntryField::Date);

  TransferRequest req;
  req.from_name = FriendlyNames::AccountNameOf(dc_, in.from);
  req.to_name = in.to.isEmpty() ? QString("ERROR") : FriendlyNames::AccountNameOf(dc_, in.to);
  req.amount = *amount;
  req.received = received;
  req.details = in.details;
  req.tran_date = *date;
  try {
    last_ = engine_.PostTransfer(req);
  } catch (const SilentAbort&) {
    return EntryResult::Stop();  // the engine has shown its box
  }
  // The report uses the typed amount, trimmed; the overdrawn warning names the paying account by
  // its display name.
  InfoBox("The amount of " + in.amountText.trimmed() + " has been transferred");
  if (last_.warn_overdrawn) InfoBox("Account: " + in.from + " is overdrawn");
  return EntryResult::Posted();
}

}  // namespace lark::ledger
