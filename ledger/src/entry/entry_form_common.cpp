/*
 * Shared helpers for the entry forms: account facts from a display name, case-insensitive sorted
 * lists with a selected index, the cost code list read from the cost code cache table, and amount
 * and date readers that show their own warning boxes, so callers only stop and focus the field.
 */
#include "ledger/src/entry/entry_form_common.h"

#include <algorithm>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {

namespace {
// The cost code cache of the cache module, one row per cost code and year.
constexpr char kCostCodeCache[] = "TCacheCostCodes";
constexpr char kCacheFinYear[] = "FinYear";
constexpr char kCacheCostCode[] = "CostCode";
}  // namespace

AccountFacts FactsOfChoice(data::TDM& dm, data::Tdc& dc, const QString& merged) {
  AccountFacts f;
  // An empty or unknown display name, or an account missing from the table, returns found false
  // with default facts such as homeCurrency true.
  if (merged.isEmpty()) return f;
  const std::optional<QString> name = FriendlyNames::FindAccountName(dc, merged);
  if (!name) return f;
  const std::optional<data::AccountRow> a = data::FindAccountByName(dm, *name);
  if (!a) return f;
  f.found = true;
  f.name = a->name;
  f.bank = a->bank;
  f.homeCurrency = a->homeCurrency;
  f.currencyType = a->currencyType;
  f.fastPay = a->fastPay;
  return f;
}

void SortEntries(QStringList& items) {
  // Stable, so entries differing only in case keep their incoming order.
  std::stable_sort(items.begin(), items.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

int IndexOfExact(const QStringList& items, const QString& text) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i] == text) return i;
  return -1;
}

Choices AccountChoices(data::TDM& dm, data::Tdc& dc) {
  const FriendlyNames::AccountList list = FriendlyNames::AccountListWithDefault(dm, dc);
  Choices c;
  c.items = list.mergedNames;
  SortEntries(c.items);
  // defaultIndex points into the unsorted list, so the default is found again by its text after
  // sorting.
  if (list.defaultIndex >= 0) c.selected = IndexOfExact(c.items, list.mergedNames[list.defaultIndex]);
  return c;
}

Choices CostCodeChoices(data::TDM& dm, data::Tdc& dc, TDateTime date, const QString& remembered,
                        const QString& fallback) {
  Choices c;
  engine::TTblTable& t = dc.Table(kCostCodeCache);
  // The table's open state and filter are saved here and restored below, so other users of the
  // cache see it unchanged.
  const bool wasOpen = t.Active();
  const std::string oldFilter = t.Filter();
  const bool wasFiltered = t.Filtered();
  if (!wasOpen) t.Open();
  t.SetFilter(engine::FilterEquals(kCacheFinYear, QStringToWin1252(FinYearOf(dm, date))));
  t.SetFiltered(true);
  for (t.First(); !t.Eof(); t.Next()) c.items << QStringFromWin1252(t.FieldByName(kCacheCostCode).AsString());
  // Filtering goes off before the old filter text is put back, and on again only if it was on.
  t.SetFiltered(false);
  t.SetFilter(oldFilter);
  if (wasFiltered) t.SetFiltered(true);
  if (!wasOpen) t.Close();
  // "[none]" is always added, so the list is never empty and index 0 below is valid.
  c.items << kNoCostCode;
  SortEntries(c.items);
  for (const QString& want : {remembered, fallback}) {
    // An empty wish is skipped: remembered "" with fallback "[none]" selects "[none]".
    c.selected = want.isEmpty() ? -1 : IndexOfExact(c.items, want);
    if (c.selected >= 0) return c;
  }
  c.selected = 0;
  return c;
}

std::optional<Money> ReadAmount(const QString& text) {
  const std::optional<Money> m = MoneyFromLocaleText(text.trimmed());
  if (!m) WarningBox("Invalid Amount entered");
  return m;
}

std::optional<Money> PositiveAmount(const QString& text) {
  const std::optional<Money> m = ReadAmount(text);
  if (!m) return m;
  if (m->IsZero()) {
    WarningBox("Zero amounts not allowed - please put in correct amount");
    return std::nullopt;
  }
  if (m->IsNegative()) {
    WarningBox("Amount can not be negative - please re-enter");
    return std::nullopt;
  }
  return m;
}

std::optional<TDateTime> ReadDate(const QString& text) {
  const std::optional<TDateTime> d = ShortTextToDate(text.trimmed());
  if (!d) WarningBox("Invalid Date entered");
  return d;
}

bool ConfirmOldDate(TDateTime date, TDateTime today) {
  // Whole days: a date 181 days back gives -181 and asks; exactly 180 days back does not.
  return !(DateOf(date) - DateOf(today) < -180 &&
           ConfirmYesNo("Date is more than 6 months old.  Is Date entered Correct?") == Answer::No);
}

bool ConfirmDateDistance(TDateTime date, TDateTime today) {
  if (!ConfirmOldDate(date, today)) return false;
  const double days = DateOf(date) - DateOf(today);
  if (days > 180 && ConfirmYesNo("Date is more than 6 months in future.  Is Date entered Correct?") == Answer::No)
    return false;
  return true;
}

QString MoneyText(Money m) { return MoneyToFixed2Text(m); }

}  // namespace lark::ledger
