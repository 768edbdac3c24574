/*
 * Builds the balance history graphs and the balance overview. Monthly snapshot rows are placed on
 * the graph by position, where 1 is the first month shown, and the total graph has
 * foreign-currency accounts taken out again. When `computed` is set, months before the first
 * snapshot are filled from worked-back balances, which are today's balance less everything posted
 * since each month began. A month that has a snapshot always keeps it. Also provides the range
 * choices, labels and month positions that these graphs share.
 */
#include "reports/src/analysis/balance_history.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/account_table.h"
#include "data/src/balance_hist_table.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/currency_apart.h"

namespace lark::reports {

namespace {

std::string AfterFilter(TDateTime from) {
  // Rows with a month date strictly after the day before `from`, so the `from` month itself is
  // included.
  return data::balancehist::kMonthDate + std::string(" > ") + engine::FilterDate(from - 1);
}

TDateTime MonthStart(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  return *EncodeDate(c.year, c.month, 1);
}

// The snapshot rows of one name since `from`, one per month: a month
// snapshotted twice (the clock set back, the settings restored) keeps its
// later row rather than stopping the graph.
std::map<int, data::BalanceHistRow> MonthRows(data::TDM& dm, const QString& name, TDateTime from, TDateTime today) {
  std::map<int, data::BalanceHistRow> byPosition;
  const std::string filter = AfterFilter(from) + " AND " +
                             engine::FilterEquals(data::balancehist::kAccountName, QStringToWin1252(name));
  for (const data::BalanceHistRow& r : data::BalanceHistRows(dm, filter))
    if (r.monthDate <= today) byPosition[HistoryPosition(from, r.monthDate)] = r;
  return byPosition;
}

// The first snapshot month of a name, or nothing.
std::optional<TDateTime> FirstSnapshot(data::TDM& dm, const QString& name) {
  std::optional<TDateTime> first;
  for (const data::BalanceHistRow& r :
       data::BalanceHistRows(dm, engine::FilterEquals(data::balancehist::kAccountName, QStringToWin1252(name))))
    if (!first || r.monthDate < *first) first = MonthStart(r.monthDate);
  return first;
}

LineGraph Graph(data::TDM& dm, const QString& name, int accountCode, TDateTime today, bool computed,
                int64_t margin, int months) {
  today = DateOf(today);
  const TDateTime from = HistoryFrom(today, months);
  std::map<int, HistoryPoint> points;
  for (const auto& [pos, r] : MonthRows(dm, name, from, today))
    points[pos] = {pos, HistoryLabel(r.monthDate, months), r.balance, false};
  if (name == data::balancehist::kTotalName) {
    // The stored total adds every account; one in another currency is taken
    // out again, month by month, so the graph stays in the home currency.
    const ForeignAccounts foreign = FindForeignAccounts(dm);
    if (!foreign.names.empty()) {
      std::map<int, std::map<QString, Money>> foreignRows;  // a month's later row wins, as for the total
      for (const data::BalanceHistRow& r : data::BalanceHistRows(dm, AfterFilter(from)))
        if (r.monthDate <= today && foreign.Has(r.accountName))
          foreignRows[HistoryPosition(from, r.monthDate)][r.accountName] = r.balance;
      for (auto& [pos, p] : points)
        for (const auto& [n, balance] : foreignRows[pos]) p.balance -= balance;
    }
  }
  if (computed) {
    const std::optional<TDateTime> first = FirstSnapshot(dm, name);
    // With no snapshot at all, the fill runs through today's month, since the first day of today's
    // month plus one is later than that month's start.
    const TDateTime until = first ? *first : MonthStart(today) + 1;
    if (from < until) {
      const std::vector<Money> worked = WorkedBackBalances(dm, accountCode, from, today);
      TDateTime month = from;
      for (const Money& m : worked) {
        if (month >= until) break;
        const int pos = HistoryPosition(from, month);
        // Only positions that have no snapshot get a worked-back value, and those points are
        // marked computed.
        if (!points.count(pos)) points[pos] = {pos, HistoryLabel(month, months), m, true};
        month = MonthsOn(month, 1);
      }
    }
  }
  LineGraph g;
  for (const auto& [pos, p] : points) {
    g.points.push_back(p);
    g.axisMin = std::min(g.axisMin, p.balance);
    g.axisMax = std::max(g.axisMax, p.balance);
  }
  // The axis is widened by `margin` whole units on each side, which is 100 for the overview and 10
  // for one account.
  g.axisMin -= Money::FromUnits(margin);
  g.axisMax += Money::FromUnits(margin);
  return g;
}

// The balance of every account at the start of each month from `from` (a
// first day) up to today's month, by account code.
std::map<int, std::vector<Money>> WorkedBackByAccount(data::TDM& dm, TDateTime from, TDateTime today) {
  std::vector<TDateTime> starts;
  // One entry per month start from `from` through today's month.
  for (TDateTime m = from; m <= today; m = MonthsOn(m, 1)) starts.push_back(m);
  std::map<int, std::vector<Money>> net;
  if (starts.empty()) return net;
  const std::string filter = data::transact::kTranDate + std::string(" > ") + engine::FilterDate(from - 1);
  for (const data::TransactionMovement& r : data::TransactionMovements(dm, filter)) {
    std::vector<Money>& n = net[r.acCode];
    n.resize(starts.size());
    const auto it = std::upper_bound(starts.begin(), starts.end(), DateOf(r.tranDate));
    // upper_bound minus one picks the month that contains the row's date. Rows dated after today
    // fall into the last month, and the filter keeps rows before `from` out of the vector, so the
    // index never goes below 0.
    n[static_cast<size_t>(it - starts.begin()) - 1] += r.acIn - r.acOut;
  }
  std::map<int, std::vector<Money>> out;
  for (const data::AccountRow& a : data::AllAccounts(dm)) {
    // Only home-currency accounts get balances, so foreign accounts' movements are read but never
    // used.
    if (!a.homeCurrency) continue;  // never added to a home-currency group
    std::vector<Money>& balances = out[a.code];
    balances.resize(starts.size());
    const auto n = net.find(a.code);
    Money since;
    // Walks back from the latest month, adding each month's movement to `since`. For example, with
    // a balance of 100, 30 posted this month and 20 last month, this month starts at 70 and last
    // month at 50. An account without rows keeps its current balance in every month.
    for (size_t i = starts.size(); i-- > 0;) {
      if (n != net.end()) since += n->second[i];
      balances[i] = a.balance - since;
    }
  }
  return out;
}

StackedGraph Stacked(data::TDM& dm, TDateTime today, int firstGroup, bool computed, int months) {
  today = DateOf(today);
  const TDateTime from = HistoryFrom(today, months);
  StackedGraph g;
  // Series 0 is the long term, 2 the short term.
  const int groupOfSeries[3] = {firstGroup + 2, firstGroup + 1, firstGroup};
  for (int s = 0; s < 3; ++s) {
    g.titles[s] = InvestGroups()[groupOfSeries[s]].seriesTitle;
    g.colours[s] = InvestGroups()[groupOfSeries[s]].rgb;
  }
  std::array<std::map<int, HistoryPoint>, 3> buckets;
  const ForeignAccounts foreign = FindForeignAccounts(dm);
  for (const data::BalanceHistRow& r : data::BalanceHistRows(dm, AfterFilter(from))) {
    // Foreign accounts and snapshots after today are left out of every series.
    if (r.monthDate > today || foreign.Has(r.accountName)) continue;
    const auto g6 = InvestGroupIndex(r.investGroup);
    if (!g6 || *g6 < firstGroup || *g6 > firstGroup + 2) continue;
    // The same mapping as `groupOfSeries`, reversed: the short term goes to series 2 and the long
    // term to series 0.
    const int s = 2 - (*g6 - firstGroup);
    const int pos = HistoryPosition(from, r.monthDate);
    HistoryPoint& p = buckets[s][pos];
    p.position = pos;
    p.label = HistoryLabel(r.monthDate, months);
    // Snapshots of every account in the same group and month are added into one point.
    p.balance += r.balance;
  }
  if (computed) {
    // Months before the first snapshot: the accounts' worked-back balances
    // under the group each account has now.
    const std::optional<TDateTime> first = FirstSnapshot(dm, data::balancehist::kTotalName);
    const TDateTime until = first ? *first : MonthStart(today) + 1;
    if (from < until) {
      const auto worked = WorkedBackByAccount(dm, from, today);
      for (const data::AccountRow& a : data::AllAccounts(dm)) {
        if (!a.homeCurrency) continue;
        const auto g6 = InvestGroupIndex(a.investGroup);
        if (!g6 || *g6 < firstGroup || *g6 > firstGroup + 2) continue;
        const int s = 2 - (*g6 - firstGroup);
        const std::vector<Money>& balances = worked.at(a.code);
        TDateTime month = from;
        for (size_t i = 0; i < balances.size() && month < until; ++i, month = MonthsOn(month, 1)) {
          const int pos = HistoryPosition(from, month);
          // A snapshot point is kept as it is, while a computed point keeps adding each further
          // account's worked-back balance.
          if (buckets[s].count(pos) && !buckets[s][pos].computed) continue;
          HistoryPoint& p = buckets[s][pos];
          p.position = pos;
          p.label = HistoryLabel(month, months);
          p.balance += balances[i];
          p.computed = true;
        }
      }
    }
  }
  for (int s = 0; s < 3; ++s)
    for (const auto& [pos, p] : buckets[s]) g.series[s].push_back(p);
  return g;
}

}  // namespace

// Six groups, savings first and then debts, each in short, medium and long order, which Stacked
// relies on.
const std::array<InvestGroup, 6>& InvestGroups() {
  static const std::array<InvestGroup, 6> groups = {{
      {"Savings - Short Term", "Short Term", "Saving Short", 0xC0DCC0},
      {"Savings - Medium Term", "Medium Term", "Saving Medium", 0x00FF00},
      {"Savings - Long Term", "Long Term", "Saving Long", 0x008000},
      {"Debts - Short Term", "Short Term", "Debt Short", 0xFFA500},
      {"Debts - Medium Term", "Medium Term", "Debt Medium", 0xFF0000},
      {"Debts - Long Term", "Long Term", "Debt Long", 0x8B0000},
  }};
  return groups;
}

std::optional<int> InvestGroupIndex(const QString& value) {
  for (int i = 0; i < 6; ++i)
    if (value == InvestGroups()[i].value) return i;
  return std::nullopt;
}

bool HistoryToShow(data::TDM& dm) {
  const std::vector<data::BalanceHistRow> totals =
      data::BalanceHistRows(dm, engine::FilterEquals(data::balancehist::kAccountName, data::balancehist::kTotalName));
  // Two or more total snapshots always leave something to show. With none, any transaction will
  // do, and with exactly one, there must be a transaction dated before that snapshot's month.
  if (totals.size() >= 2) return true;
  if (totals.empty()) return data::TransactionCount(dm) > 0;
  return data::AnyTransaction(
      dm, data::transact::kTranDate + std::string(" < ") + engine::FilterDate(MonthStart(totals.front().monthDate)));
}

// Places a month in the twelve months ending with `current`, which itself becomes 12. For current
// 3, month 4 gives 1 and month 1 gives 10.
int MonthPosition(int month, int current) { return month <= current ? month - current + 12 : month - current; }

TDateTime HistoryFrom(TDateTime today, int months) {
  // `months` is raised to at least 1, so the range always includes today's month; for 12, it
  // starts on the 1st of the month eleven months back.
  return MonthsOn(MonthStart(today), -(std::max(months, 1) - 1));
}

int HistoryPosition(TDateTime from, TDateTime month) {
  const CivilDate f = DecodeDate(from), m = DecodeDate(month);
  // Counts from 1 at the month of `from`; from month 7 of one year to month 6 of the next gives 12
  // - 1 + 1 = 12.
  return (m.year - f.year) * 12 + (m.month - f.month) + 1;
}

QString HistoryLabel(TDateTime month, int months) {
  const CivilDate m = DecodeDate(month);
  const QString name = ledger::numtosmonth(m.month);
  // The year is added only for ranges longer than the default, where month names alone would
  // repeat.
  return months <= kDefaultHistoryMonths ? name : name + " " + QString::number(m.year);
}

int HistoryMonthsAvailable(data::TDM& dm, TDateTime today) {
  today = DateOf(today);
  TDateTime first = MonthStart(today);
  if (const auto snapshot = FirstSnapshot(dm, data::balancehist::kTotalName)) first = std::min(first, *snapshot);
  // A first transaction date of 0 counts as none.
  if (const TDateTime t = data::FirstTransactionDate(dm); t != 0) first = std::min(first, MonthStart(t));
  // Counts the months from the earliest month through today's month, both included, but never
  // fewer than the default.
  return std::max(kDefaultHistoryMonths, HistoryPosition(first, today));
}

std::vector<HistoryRange> HistoryRanges(int available, TDateTime today) {
  std::vector<HistoryRange> out{{"Last 12 months", kDefaultHistoryMonths}};
  // Adds whole years while they fit within `available`; for 30 months this gives 12 and 24.
  for (int years = 2; years * 12 <= available; ++years) out.push_back({QString("Last %1 years").arg(years), years * 12});
  // An "All" entry is added only when `available` exceeds the longest range already offered, so 30
  // gives "All" but 24 does not.
  if (available > out.back().months) {
    const CivilDate first = DecodeDate(HistoryFrom(today, available));
    out.push_back({"All, since " + ledger::numtosmonth(first.month) + " " + QString::number(first.year), available});
  }
  return out;
}

LineGraph OverviewGraph(data::TDM& dm, TDateTime today, bool computed, int months) {
  // Account code 0 makes WorkedBackBalances add up every home-currency account.
  return Graph(dm, data::balancehist::kTotalName, 0, today, computed, 100, months);
}

LineGraph AccountGraph(data::TDM& dm, const QString& account, TDateTime today, bool computed, int months) {
  const auto a = data::FindAccountByName(dm, account);
  // An unknown account name is still graphed from any snapshots stored under it, but with no
  // worked-back months, since there is no account code.
  if (!a) return Graph(dm, account, -1, today, false, 10, months);
  return Graph(dm, a->name, a->code, today, computed, 10, months);
}

StackedGraph SavingsGraph(data::TDM& dm, TDateTime today, bool computed, int months) {
  return Stacked(dm, today, kSavingsShort, computed, months);
}
StackedGraph DebtsGraph(data::TDM& dm, TDateTime today, bool computed, int months) {
  return Stacked(dm, today, kDebtsShort, computed, months);
}

QString HistoryApartNote(data::TDM& dm) { return ApartNote(ForeignTotals(data::AllAccounts(dm))); }

QStringList HistoryAccounts(data::TDM& dm) {
  QStringList names;
  // Only active accounts are offered, sorted without regard to case.
  for (const data::AccountRow& a : data::ActiveAccounts(dm)) names << a.name;
  names.sort(Qt::CaseInsensitive);
  return names;
}

std::vector<Money> WorkedBackBalances(data::TDM& dm, int accountCode, TDateTime from, TDateTime today) {
  today = DateOf(today);
  std::vector<TDateTime> starts;
  // The months start from the month containing `from`; an empty range returns no balances.
  for (TDateTime m = MonthStart(from); m <= today; m = MonthsOn(m, 1)) starts.push_back(m);
  if (starts.empty()) return {};
  // All accounts: those in the home currency only, as the total graph is.
  Money balance;
  std::set<int> foreignCodes;
  for (const data::AccountRow& a : data::AllAccounts(dm)) {
    if (accountCode == 0 && !a.homeCurrency) foreignCodes.insert(a.code);
    // Code 0 sums all home-currency accounts and records the foreign codes so that their rows can
    // be skipped. Any other code takes that one account, whatever its currency.
    if (accountCode == 0 ? a.homeCurrency : a.code == accountCode) balance += a.balance;
  }
  // Net movement of the rows from each month start on: the balance then is
  // today's less everything posted since, later-dated rows included.
  std::string filter = data::transact::kTranDate + std::string(" > ") + engine::FilterDate(starts.front() - 1);
  if (accountCode != 0) filter += " AND " + engine::FilterEquals(data::transact::kAcCode, accountCode);
  std::vector<Money> netOfMonth(starts.size());
  for (const data::TransactionMovement& r : data::TransactionMovements(dm, filter)) {
    if (foreignCodes.count(r.acCode)) continue;
    const TDateTime d = DateOf(r.tranDate);
    // Rows dated after today count in today's month.
    const auto it = std::upper_bound(starts.begin(), starts.end(), d);
    // The filter has already left out rows before the first month start, so the index never goes
    // below 0.
    netOfMonth[static_cast<size_t>(it - starts.begin()) - 1] += r.acIn - r.acOut;
  }
  std::vector<Money> out(starts.size());
  Money since;
  // Works back from today's month, so each entry is the balance less everything posted from that
  // month start on.
  for (size_t i = starts.size(); i-- > 0;) {
    since += netOfMonth[i];
    out[i] = balance - since;
  }
  return out;
}

BalanceOverview CalculateBalanceOverview(data::TDM& dm) {
  BalanceOverview o;
  std::vector<data::AccountRow> foreign;
  for (const data::AccountRow& a : data::ActiveAccounts(dm)) {
    const auto g = InvestGroupIndex(a.investGroup);
    // Accounts whose group text matches none of the six groups are left out entirely.
    if (!g) continue;
    if (a.homeCurrency)
      o.groups[*g] += a.balance;
    else
      foreign.push_back(a);
  }
  // Foreign-currency accounts are kept apart in their own totals and never added into the
  // home-currency sums.
  o.apart = ForeignTotals(foreign);
  o.savings = o.groups[kSavingsShort] + o.groups[kSavingsMedium] + o.groups[kSavingsLong];
  o.debts = o.groups[kDebtsShort] + o.groups[kDebtsMedium] + o.groups[kDebtsLong];
  // The overall figure adds the savings and debt sums as they stand.
  o.overall = o.savings + o.debts;
  return o;
}

}  // namespace lark::reports
