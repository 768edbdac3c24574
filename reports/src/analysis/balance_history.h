// The balance history graphs over the monthly snapshots of the last twelve
// months, or of a longer range back to the first snapshot or transaction: the total of all accounts, one account, and the savings and
// debts stacked by investment group; the months before the first snapshot
// can be worked back from the transactions. Also the investment groups and
// today's balances by group for the balance overview.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "reports/src/analysis/currency_apart.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

// The investment groups the graphs know, savings first, each with its
// title in a history graph, in the savings-against-debts pie, and its
// colour as 0xRRGGBB.
struct InvestGroup {
  const char* value;
  const char* seriesTitle;
  const char* sliceTitle;
  uint32_t rgb;
};
enum GroupIndex { kSavingsShort, kSavingsMedium, kSavingsLong, kDebtsShort, kDebtsMedium, kDebtsLong };
const std::array<InvestGroup, 6>& InvestGroups();
// The index into InvestGroups() of a group value; nothing for any other.
std::optional<int> InvestGroupIndex(const QString& value);

inline constexpr uint32_t kHistoryBlue = 0x0000FF;

// Whether the history window has something to show: two snapshots of the
// total, or transactions dated before the first snapshot's month (all of
// them when there is none) to work months back from.
bool HistoryToShow(data::TDM& dm);

// The x position (1 to 12) of month `month` in a graph whose last month,
// at 12, is `current`.
int MonthPosition(int month, int current);

struct HistoryPoint {
  int position = 0;  // 1..months
  QString label;     // HistoryLabel
  Money balance;
  bool computed = false;  // worked back from the transactions, no snapshot
};

// A single-series graph: its points by position and its axis limits.
struct LineGraph {
  std::vector<HistoryPoint> points;
  Money axisMin, axisMax;
};

// How many months a graph shows unless the user picks a longer range.
inline constexpr int kDefaultHistoryMonths = 12;

// The first day of the earliest month a graph of `months` months shows
// (today's month `months` - 1 months back).
TDateTime HistoryFrom(TDateTime today, int months = kDefaultHistoryMonths);
// The x position of a month in a graph starting at `from`: 1 for the first
// month. Over the last twelve months this is MonthPosition.
int HistoryPosition(TDateTime from, TDateTime month);
// A point's axis label: "Jan" over twelve months, "Jan 2025" over more.
QString HistoryLabel(TDateTime month, int months);
// The months back to the earlier of the first snapshot and the first
// transaction, today's month included; at least twelve.
int HistoryMonthsAvailable(data::TDM& dm, TDateTime today);
// The ranges the history window offers: "Last 12 months" first, then "Last
// 2 years" and on while they fit in `available` months, and "All, since Jan
// 2022" for everything when that is longer still.
struct HistoryRange {
  QString text;
  int months = kDefaultHistoryMonths;
};
std::vector<HistoryRange> HistoryRanges(int available, TDateTime today);

// The "zTotal" snapshots of the last twelve months, less the rows of
// accounts in another currency (the total is in the home currency). The axis runs from the
// smaller of 0 and (lowest balance - 100) to the larger of 0 and (highest
// balance + 100); with `computed`, the months before the first snapshot are
// added from the transactions.
// `months` widens the graph to that many months back.
LineGraph OverviewGraph(data::TDM& dm, TDateTime today, bool computed, int months = kDefaultHistoryMonths);
// The same for one account, with a margin of 10.
LineGraph AccountGraph(data::TDM& dm, const QString& account, TDateTime today, bool computed,
                       int months = kDefaultHistoryMonths);

// The three series of a stacked graph (long, medium and short term), each
// point the sum of its group's rows of that month; a month without rows of
// a group has no point in its series. With `computed`, the months before
// the first snapshot get the worked-back balances of the accounts now in
// each group.
struct StackedGraph {
  std::array<std::vector<HistoryPoint>, 3> series;
  std::array<const char*, 3> titles{};
  std::array<uint32_t, 3> colours{};
};
StackedGraph SavingsGraph(data::TDM& dm, TDateTime today, bool computed = false,
                          int months = kDefaultHistoryMonths);
StackedGraph DebtsGraph(data::TDM& dm, TDateTime today, bool computed = false, int months = kDefaultHistoryMonths);

// The note naming the accounts in other currencies the total and group
// graphs leave out, with today's totals; empty when there are none.
QString HistoryApartNote(data::TDM& dm);

// The names of the active accounts in name order, for the account graph.
QStringList HistoryAccounts(data::TDM& dm);

// The balance at the start of each month from `from` (a first day) up to
// today's month, worked back from the current balance and the rows dated on
// or after that day: all home-currency accounts (`accountCode` 0) or one.
std::vector<Money> WorkedBackBalances(data::TDM& dm, int accountCode, TDateTime from, TDateTime today);

// Today's balances of the active home-currency accounts by investment
// group. Debts are balances below zero, as stored, so overall = savings +
// debts is what is left after paying what is owed. Accounts of a group kept
// in another currency are totalled apart, per currency.
struct BalanceOverview {
  std::array<Money, 6> groups{};  // by GroupIndex
  Money savings, debts, overall;
  std::vector<CurrencyApart> apart;
};
BalanceOverview CalculateBalanceOverview(data::TDM& dm);

}  // namespace lark::reports
