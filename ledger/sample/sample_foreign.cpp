#include "ledger/sample/sample_foreign.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <set>
#include <vector>

#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/lookup_tables.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/currency/foreign_entry_form.h"
#include "ledger/src/currency/foreign_posting.h"
#include "ledger/sample/sample_random.h"

namespace lark::ledger {
namespace {

const char* const kForeignPayers[] = {"Hotel Refund", "Holiday Let Rent", "Consulting Fee", "Overseas Dividend"};
const char* const kForeignPayees[] = {"Hotel Lumiere", "Car Hire", "Ferry Tickets", "Restaurant Porto",
                               "Ski Pass", "Museum Shop", "Taxi", "Online Bookshop"};

QStringList CostCodesOf(data::TDM& dm, TDateTime date) {
  QStringList names;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, FinYearOf(dm, date))) names << c.name;
  return names;
}

// A cost code of the date's year, "[none]" when it has none or by chance.
QString SomeCostCode(data::TDM& dm, SampleRandom& rnd, TDateTime date, int percent) {
  const QStringList names = CostCodesOf(dm, date);
  return names.isEmpty() || !rnd.Chance(percent) ? QString(kNoCostCode) : rnd.Pick(names);
}

}  // namespace

SampleForeignSummary SampleForeignTransactions(data::TDM& dm, uint64_t seed, TDateTime from, TDateTime to,
                                               int count) {
  from = DateOf(from);
  to = std::max(DateOf(to), from);
  SampleRandom rnd(seed);
  SampleForeignSummary sum;
  // Paid or received abroad through a home-currency account, as a rule.
  std::vector<data::AccountRow> accounts;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (a.homeCurrency) accounts.push_back(a);
  if (accounts.empty()) accounts = data::ActiveAccounts(dm);
  const QStringList currencies = data::CurrencyNames(dm);
  if (accounts.empty() || currencies.isEmpty()) return sum;

  // PostStamps a second apart from 9 o'clock of each day: the clocks of the
  // entries and the postings.
  int tick = 0;
  TDateTime day = from;
  const PostingEngine::Clock clock = [&] { return day + 9.0 / 24 + (tick++) / 86400.0; };
  // The rules below never reach the friendly names or the cost code cache
  // (accounts and cost codes are chosen here): an empty cache module serves.
  data::Tdc dc;

  for (int i = 0; i < count; ++i) {
    day = from + static_cast<double>(rnd.Between(0, static_cast<int64_t>(to - from)));
    const bool deposit = rnd.Chance(20);
    ForeignEntryForm form(dm, dc, deposit ? EntryDirection::Deposit : EntryDirection::Withdrawal, day, clock);
    ForeignEntry e;
    e.acName = rnd.Pick(accounts).name;
    const QStringList types = form.TranTypes().items;
    e.tranType = types.isEmpty() ? QString(deposit ? "Paid In" : "Card Purchase") : rnd.Pick(types);
    e.details = deposit ? rnd.Pick(kForeignPayers) : rnd.Pick(kForeignPayees);
    e.costCode = SomeCostCode(dm, rnd, day, deposit ? 20 : 85);
    e.currency = rnd.Pick(currencies);
    e.amount = Money::FromRaw(rnd.Between(500, 90000) * 100);
    e.date = day;
    if (form.Record(e)) ++sum.entered;
  }

  // Most are posted in home currency a few days later, some deleted, and
  // the rest left pending (skipped on every pass).
  ForeignPosting posting(dm, dc, nullptr, clock);
  std::set<TDateTime> kept;
  for (;;) {
    posting.First();
    while (!posting.Empty() && kept.count(posting.Row().postStamp) && posting.CanNext()) posting.Next();
    if (posting.Empty() || kept.count(posting.Row().postStamp)) break;
    const data::ForeignTransactionRow row = posting.Row();
    const int64_t fate = rnd.Between(1, 100);
    if (fate <= 8) {
      kept.insert(row.postStamp);
      continue;
    }
    if (fate <= 14) {
      posting.RemoveCurrent();
      ++sum.deleted;
      continue;
    }
    day = std::min(to, row.tranDate + static_cast<double>(rnd.Between(0, 10)));
    // Home currency at a rate between 0.70 and 1.30, to whole pence.
    const Money home = Money::FromRaw(row.amount.raw() * rnd.Between(70, 130) / 100).RoundedToCents();
    QString costCode = row.costCode;
    if (!CostCodesOf(dm, day).contains(costCode)) costCode = kNoCostCode;
    // Posted and taken off the pending list as one operation, as the window does.
    data::AsOneOperation(dm, [&] {
      posting.PostCurrent(home.IsZero() ? Money::FromUnits(1) : home, day, costCode);
      posting.RemoveCurrent();
    });
    ++sum.posted;
  }
  sum.pending = static_cast<int>(kept.size());
  return sum;
}

}  // namespace lark::ledger
