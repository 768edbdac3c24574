/*
 * Checks the foreign deposit or withdrawal form and stores a checked entry as a pending foreign
 * transaction row, so no balance or cost code total changes here. Currencies and CostCodes fill
 * the lists with their defaults. Ok runs the checks in a fixed order and stops at the first
 * failing field. Record then finds the account by Name, appends the row stamped with the clock's
 * whole second, and keeps that stamp in lastStamp_.
 */
#include "ledger/src/currency/foreign_entry_form.h"

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/foreign_transaction_table.h"
#include "data/src/friendly_names.h"
#include "data/src/lookup_tables.h"
#include "data/src/settings_db.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {

ForeignEntryForm::ForeignEntryForm(data::TDM& dm, data::Tdc& dc, EntryDirection direction, TDateTime today,
                                   PostingEngine::Clock now)
    : dm_(dm), dc_(dc), direction_(direction), today_(DateOf(today)), now_(std::move(now)) {}

Choices ForeignEntryForm::Currencies() const {
  Choices c;
  c.items = data::CurrencyNames(dm_);
  SortEntries(c.items);
  const QString def = settingsDB::GetText(dm_, "defaultcur");
  if (!def.isEmpty()) c.selected = IndexOfExact(c.items, def);
  return c;
}

// The fallback used when `remembered` is absent is the only difference by direction: kNoCostCode
// for a deposit, the default cost code for a withdrawal.
Choices ForeignEntryForm::CostCodes(TDateTime date, const QString& remembered) const {
  return CostCodeChoices(dm_, dc_, date, remembered, IsDeposit() ? QString(kNoCostCode) : DefaultCostCode(dm_));
}

QString ForeignEntryForm::TodayText() const { return DateToShortText(today_); }

EntryResult ForeignEntryForm::Ok(const ForeignEntryInput& in) {
  const auto stop = [](const char* text, EntryField field, bool red = false) {
    WarningBox(text);
    return EntryResult::Stop(field, red);
  };
  if (in.account.isEmpty()) return stop("Please select an Account for this transaction", EntryField::Account);
  if (in.tranType.isEmpty()) return stop("Please select a type of transaction", EntryField::TranType);
  // The details are trimmed first, so details made only of spaces count as missing.
  const bool noDetails = in.details.trimmed().isEmpty();
  // The deposit asks for the cost code first, the withdrawal for the details.
  if (IsDeposit()) {
    if (in.costCode.isEmpty()) return stop("Please select a costcode", EntryField::CostCode);
    if (noDetails) return stop("Plese give payee information", EntryField::Details);
  } else {
    if (noDetails) return stop("Plese give payee information", EntryField::Details);
    if (in.costCode.isEmpty()) return stop("Please select a costcode", EntryField::CostCode);
  }
  // Without its currency the foreign amount could not be read when posted.
  if (in.currency.isEmpty()) return stop("Please select a currency", EntryField::Currency);
  // Amount and date failures return without a box from this method, with only the field marked
  // red; a false from ConfirmOldDate stops on Date with the field unmarked.
  const std::optional<Money> amount = PositiveAmount(in.amountText);
  if (!amount) return EntryResult::Stop(EntryField::Amount, true);
  const std::optional<TDateTime> date = ReadDate(in.dateText);
  if (!date) return EntryResult::Stop(EntryField::Date, true);
  if (!ConfirmOldDate(*date, today_)) return EntryResult::Stop(EntryField::Date);

  // The form holds the account's display name, but Record needs its Name. A false from Record,
  // whose box is already shown, stops with no field.
  return Record({FriendlyNames::AccountNameOf(dc_, in.account), in.tranType, in.details, in.costCode, in.currency,
                 *amount, *date})
             ? EntryResult::Posted()
             : EntryResult::Stop();
}

bool ForeignEntryForm::Record(const ForeignEntry& entry) {
  const std::optional<data::AccountRow> account = data::FindAccountByName(dm_, entry.acName);
  if (!account) {
    ErrorBox("Error: Account balance not found");
    return false;
  }
  data::ForeignTransactionRow row;
  // The stamp, cut to whole seconds, is the key that ForeignPosting::RemoveCurrent later uses to
  // delete the row.
  row.postStamp = WholeSecond(now_());
  row.acCode = account->code;
  row.acName = account->name;
  row.amount = entry.amount;
  row.details = entry.details;
  row.costCode = entry.costCode;
  row.tranType = entry.tranType;
  row.tranDate = DateOf(entry.date);
  row.currencyType = entry.currency;
  row.deposit = IsDeposit();
  lastStamp_ = data::AppendForeignTransaction(dm_, row);
  return true;
}

}  // namespace lark::ledger
