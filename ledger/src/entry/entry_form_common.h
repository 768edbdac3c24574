// What the deposit, withdrawal and transfer forms share: the account facts
// they show, sorted lists with a preselected entry, the cost code list of a
// date's financial year, the amount and date checks with their boxes, and
// what an OK press ended with.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

// The fields an entry form's checks can name.
enum class EntryField {
  None, Account, ToAccount, TranType, Details, CostCode, ChequeNum, Amount, Convert, Date, Currency
};

// The end of an OK press: posted, or stopped with the field to focus (number
// fields are marked red). The boxes have been shown by then.
struct EntryResult {
  bool posted = false;
  EntryField field = EntryField::None;
  bool markRed = false;

  static EntryResult Posted() { return {true, EntryField::None, false}; }
  static EntryResult Stop(EntryField f = EntryField::None, bool red = false) { return {false, f, red}; }
};

// What the forms show about the chosen account.
struct AccountFacts {
  bool found = false;
  QString name;  // Name as stored
  QString bank;
  bool homeCurrency = true;
  QString currencyType;
  bool fastPay = false;
};
// The account behind a display name; found false for an entry that is none.
AccountFacts FactsOfChoice(data::TDM& dm, data::Tdc& dc, const QString& merged);

// A sorted drop-down list's entries and the one selected (-1: none).
struct Choices {
  QStringList items;
  int selected = -1;
  QString Selected() const { return selected >= 0 ? items[selected] : QString(); }
};
// Sorts as the lists do (without regard to case).
void SortEntries(QStringList& items);
// The index of the entry equal to `text` exactly, or -1.
int IndexOfExact(const QStringList& items, const QString& text);

// The display names of the active accounts, sorted, with the "defaultac"
// account selected when there is that setting.
Choices AccountChoices(data::TDM& dm, data::Tdc& dc);

// The cost codes of the financial year of `date` (from the cost code cache)
// and "[none]", sorted; `remembered` stays selected when it is in the list,
// else `fallback`, else the first entry.
Choices CostCodeChoices(data::TDM& dm, data::Tdc& dc, TDateTime date, const QString& remembered,
                        const QString& fallback);

// An amount field's text read as money; a text that is not one shows the
// warning "Invalid Amount entered".
std::optional<Money> ReadAmount(const QString& text);
// An amount for posting: not an amount ("Invalid Amount entered"), zero
// and negative amounts show their warning and give nothing.
std::optional<Money> PositiveAmount(const QString& text);
// A date field's text read as a date; a text that is not one shows the
// warning "Invalid Date entered".
std::optional<TDateTime> ReadDate(const QString& text);

// The questions for a date more than 180 days before or after today; false
// when the user answers No.
bool ConfirmDateDistance(TDateTime date, TDateTime today);
// The question for a date more than 180 days before today only.
bool ConfirmOldDate(TDateTime date, TDateTime today);

// The report's figure: two decimals in the user's locale.
QString MoneyText(Money m);

}  // namespace lark::ledger
