#include "reports/src/analysis/balance_history.h"

#include <algorithm>
#include <map>

#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/account_table.h"
#include "data/src/balance_hist_table.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::reports {

namespace {

std::string AfterFilter(TDateTime from) {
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
  const int current = DecodeDate(today).month;
  std::map<int, data::BalanceHistRow> byPosition;
  const std::string filter = AfterFilter(from) + " AND " +
                             engine::FilterEquals(data::balancehist::kAccountName, QStringToWin1252(name));
  for (const data::BalanceHistRow& r : data::BalanceHistRows(dm, filter))
    if (r.monthDate <= today) byPosition[MonthPosition(DecodeDate(r.monthDate).month, current)] = r;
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
                int64_t margin) {
  today = DateOf(today);
  const TDateTime from = HistoryFrom(today);
  const int current = DecodeDate(today).month;
  std::map<int, HistoryPoint> points;
  for (const auto& [pos, r] : MonthRows(dm, name, from, today))
    points[pos] = {pos, ledger::numtosmonth(DecodeDate(r.monthDate).month), r.balance, false};
  if (computed) {
    const std::optional<TDateTime> first = FirstSnapshot(dm, name);
    const TDateTime until = first ? *first : MonthStart(today) + 1;
    if (from < until) {
      const std::vector<Money> worked = WorkedBackBalances(dm, accountCode, from, today);
      TDateTime month = from;
      for (const Money& m : worked) {
        if (month >= until) break;
        const int mm = DecodeDate(month).month;
        const int pos = MonthPosition(mm, current);
        if (!points.count(pos)) points[pos] = {pos, ledger::numtosmonth(mm), m, true};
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
  g.axisMin -= Money::FromUnits(margin);
  g.axisMax += Money::FromUnits(margin);
  return g;
}

StackedGraph Stacked(data::TDM& dm, TDateTime today, int firstGroup) {
  today = DateOf(today);
  StackedGraph g;
  // Series 0 is the long term, 2 the short term.
  const int groupOfSeries[3] = {firstGroup + 2, firstGroup + 1, firstGroup};
  for (int s = 0; s < 3; ++s) {
    g.titles[s] = InvestGroups()[groupOfSeries[s]].seriesTitle;
    g.colours[s] = InvestGroups()[groupOfSeries[s]].rgb;
  }
  const int current = DecodeDate(today).month;
  std::array<std::map<int, HistoryPoint>, 3> buckets;
  for (const data::BalanceHistRow& r : data::BalanceHistRows(dm, AfterFilter(HistoryFrom(today)))) {
    if (r.monthDate > today) continue;
    const auto g6 = InvestGroupIndex(r.investGroup);
    if (!g6 || *g6 < firstGroup || *g6 > firstGroup + 2) continue;
    const int s = 2 - (*g6 - firstGroup);
    const int m = DecodeDate(r.monthDate).month;
    HistoryPoint& p = buckets[s][MonthPosition(m, current)];
    p.position = MonthPosition(m, current);
    p.label = ledger::numtosmonth(m);
    p.balance += r.balance;
  }
  for (int s = 0; s < 3; ++s)
    for (const auto& [pos, p] : buckets[s]) g.series[s].push_back(p);
  return g;
}

}  // namespace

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
  if (totals.size() >= 2) return true;
  if (totals.empty()) return data::TransactionCount(dm) > 0;
  return data::AnyTransaction(
      dm, data::transact::kTranDate + std::string(" < ") + engine::FilterDate(MonthStart(totals.front().monthDate)));
}

int MonthPosition(int month, int current) { return month <= current ? month - current + 12 : month - current; }

TDateTime HistoryFrom(TDateTime today) { return MonthsOn(MonthStart(today), -11); }

LineGraph OverviewGraph(data::TDM& dm, TDateTime today, bool computed) {
  return Graph(dm, data::balancehist::kTotalName, 0, today, computed, 100);
}

LineGraph AccountGraph(data::TDM& dm, const QString& account, TDateTime today, bool computed) {
  const auto a = data::FindAccountByName(dm, account);
  if (!a) return Graph(dm, account, -1, today, false, 10);
  return Graph(dm, a->name, a->code, today, computed, 10);
}

StackedGraph SavingsGraph(data::TDM& dm, TDateTime today) { return Stacked(dm, today, kSavingsShort); }
StackedGraph DebtsGraph(data::TDM& dm, TDateTime today) { return Stacked(dm, today, kDebtsShort); }

QStringList HistoryAccounts(data::TDM& dm) {
  QStringList names;
  for (const data::AccountRow& a : data::ActiveAccounts(dm)) names << a.name;
  names.sort(Qt::CaseInsensitive);
  return names;
}

std::vector<Money> WorkedBackBalances(data::TDM& dm, int accountCode, TDateTime from, TDateTime today) {
  today = DateOf(today);
  std::vector<TDateTime> starts;
  for (TDateTime m = MonthStart(from); m <= today; m = MonthsOn(m, 1)) starts.push_back(m);
  if (starts.empty()) return {};
  Money balance;
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (accountCode == 0 || a.code == accountCode) balance += a.balance;
  // Net movement of the rows from each month start on: the balance then is
  // today's less everything posted since, later-dated rows included.
  std::string filter = data::transact::kTranDate + std::string(" > ") + engine::FilterDate(starts.front() - 1);
  if (accountCode != 0) filter += " AND " + engine::FilterEquals(data::transact::kAcCode, accountCode);
  std::vector<Money> netOfMonth(starts.size());
  for (const data::TransactionMovement& r : data::TransactionMovements(dm, filter)) {
    const TDateTime d = DateOf(r.tranDate);
    // Rows dated after today count in today's month.
    const auto it = std::upper_bound(starts.begin(), starts.end(), d);
    netOfMonth[static_cast<size_t>(it - starts.begin()) - 1] += r.acIn - r.acOut;
  }
  std::vector<Money> out(starts.size());
  Money since;
  for (size_t i = starts.size(); i-- > 0;) {
    since += netOfMonth[i];
    out[i] = balance - since;
  }
  return out;
}

BalanceOverview CalculateBalanceOverview(data::TDM& dm) {
  BalanceOverview o;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (const auto g = InvestGroupIndex(a.investGroup)) o.groups[*g] += a.balance;
  o.savings = o.groups[kSavingsShort] + o.groups[kSavingsMedium] + o.groups[kSavingsLong];
  o.debts = o.groups[kDebtsShort] + o.groups[kDebtsMedium] + o.groups[kDebtsLong];
  o.overall = o.savings + o.debts;
  return o;
}

}  // namespace lark::reports
