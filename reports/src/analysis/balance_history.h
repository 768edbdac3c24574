// The balance history graphs over the last twelve months of monthly
// snapshots: the total of all accounts, one account, and the savings and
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
  int position = 0;  // 1..12
  QString label;     // "Jan".."Dec"
  Money balance;
  bool computed = false;  // worked back from the transactions, no snapshot
};

// A single-series graph: its points by position and its axis limits.
struct LineGraph {
  std::vector<HistoryPoint> points;
  Money axisMin, axisMax;
};

// The first day of the earliest month a graph shows (today's month a year
// back, plus one): snapshots dated after today moved back one year.
TDateTime HistoryFrom(TDateTime today);

// The "zTotal" snapshots of the last twelve months. The axis runs from the
// smaller of 0 and (lowest balance - 100) to the larger of 0 and (highest
// balance + 100); with `computed`, the months before the first snapshot are
// added from the transactions.
LineGraph OverviewGraph(data::TDM& dm, TDateTime today, bool computed);
// The same for one account, with a margin of 10.
LineGraph AccountGraph(data::TDM& dm, const QString& account, TDateTime today, bool computed);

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
StackedGraph SavingsGraph(data::TDM& dm, TDateTime today, bool computed = false);
StackedGraph DebtsGraph(data::TDM& dm, TDateTime today, bool computed = false);

// The names of the active accounts in name order, for the account graph.
QStringList HistoryAccounts(data::TDM& dm);

// The balance at the start of each month from `from` (a first day) up to
// today's month, worked back from the current balance and the rows dated on
// or after that day: all accounts (`accountCode` 0) or one.
std::vector<Money> WorkedBackBalances(data::TDM& dm, int accountCode, TDateTime from, TDateTime today);

// Today's balances of the active accounts by investment group.
struct BalanceOverview {
  std::array<Money, 6> groups{};  // by GroupIndex
  Money savings, debts, overall;
};
BalanceOverview CalculateBalanceOverview(data::TDM& dm);

}  // namespace lark::reports
