// Statements, the reconciliation and the details search on the sample data
// set of 100,000 transactions (the one bench_ledger makes and keeps in the
// bench build folder; made here when missing), driving the logic the
// windows use:
//   - "statement": one account's statement over its last year into TStateChk
//     (pending rows included, as the range ends today);
//   - "reconcile": the busiest account's unreconciled rows into TStateChk and
//     the reconciled balance;
//   - "search": a details search over two months into TStateChk.
// Each is the median of a few runs after one warm-up (goal: at most 0.1 s).
// Then the analysis windows, each built, calculated and its chart drawn
// offscreen (goal: at most 0.2 s): "forecast" of the busiest account,
// "history" over ten monthly snapshots with the two months before them
// worked back from the transactions, "ccstatus" with the drill-down of the
// busiest cost code's month, "ccanalysis" with both pies, "summary" of the
// last financial year.
#include <QApplication>
#include <QCheckBox>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/src/month_steps.h"
#include "common/src/silent_abort.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/transaction_table.h"
#include "data/src/account_table.h"
#include "data/src/balance_hist_table.h"
#include "data/src/friendly_names.h"
#include "data/src/settings_db.h"
#include "ledger/src/costcodes/fin_year.h"
#include "reports/src/analysis/cost_code_status.h"
#include "reports/ui/analysis/balance_forecast.h"
#include "reports/ui/analysis/balance_history_view.h"
#include "reports/ui/analysis/chart_view.h"
#include "reports/ui/analysis/cost_code_analysis.h"
#include "reports/ui/analysis/cost_code_status.h"
#include "reports/ui/analysis/financial_summary.h"
#include "bench/bench_samples.h"
#include "ledger/sample/sample_data.h"
#include "reports/src/reconcile/reconciliation.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"
#include "reports/src/search/tran_search.h"

namespace fs = std::filesystem;
using namespace lark;

namespace {

using namespace lark::bench;

constexpr int kLarge = 100000;
constexpr int kRuns = 7;

// The median time of op after one untimed call; rows: what op returned last.
double MedianOf(const std::function<int()>& op, int& rows) {
  return MedianTime(1, kRuns, [&] { rows = op(); });
}

int Count(engine::TTblTable& t) { return t.RecordCount(); }

}  // namespace

int main(int argc, char** argv) {
  // The windows are drawn offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RunBench("bench_reports", [&](const std::string& work) {
    const std::string dir = WorkingCopy(CachedSample(kLarge), work);
    data::TDM dm;
    dm.BindDatabases(dir);
    dm.OpenDatabases();
    data::Tdc dc;
    dc.CreateTable(reports::kStateChk);
    engine::TTblTable& chk = dc.Table(reports::kStateChk);

    // The busiest account and the sample's last day.
    std::map<QString, int> perAccount;
    TDateTime last = 0;
    for (const data::TransactionRow& r : data::Transactions(dm)) {
      ++perAccount[r.acName];
      last = std::max(last, DateOf(r.tranDate));
    }
    const auto busiest = std::max_element(perAccount.begin(), perAccount.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    const QString account = busiest->first;
    const CivilDate d = DecodeDate(last);
    std::printf("%d transactions, busiest account %s with %d, last day %04d-%02d-%02d\n", kLarge,
                account.toStdString().c_str(), busiest->second, d.year, d.month, d.day);

    int rows = 0;
    const double statement = MedianOf(
        [&] {
          const auto out = reports::BuildStatement(dm, chk, {account, MonthsOn(last, -12), last, last, 14});
          if (!out.ok()) throw std::runtime_error(out.error.toStdString());
          return Count(chk);
        },
        rows);
    std::printf("statement %.4f s (goal <= 0.1, %d rows over a year)\n", statement, rows);

    const double reconcile = MedianOf(
        [&] {
          const auto load = reports::LoadReconciliation(dm, chk, account);
          if (!load.ok()) throw std::runtime_error(load.error.toStdString());
          reports::CalcRecBalance(chk, load.balance);
          return Count(chk);
        },
        rows);
    std::printf("reconcile %.4f s (goal <= 0.1, %d unreconciled rows)\n", reconcile, rows);

    const reports::SearchFilter f =
        reports::BuildSearchFilter({reports::kKindDetails, "a", MonthsOn(last, -2), last});
    const double search =
        MedianOf([&] { return reports::FilterOnDetails(dm, chk, f.filter, "a"); }, rows);
    std::printf("search %.4f s (goal <= 0.1, %d hits over two months)\n", search, rows);
    chk.Close();

    // The analysis windows, seen from the sample's last day.
    FriendlyNames::BuildFriendlyNames(dm, dc);
    settingsDB::SetText(dm, "defaultac", account);
    const QSize drawn(800, 500);
    const double forecast = MedianOf(
        [&] {
          reports::TBalanceForecastForm f(dm, dc, last);
          f.BForecastClick();
          return reports::RenderChart(*f.Chart(), drawn).isNull() ? 0 : 28;
        },
        rows);
    std::printf("forecast %.4f s (goal <= 0.2, %d days drawn)\n", forecast, rows);

    // Ten monthly snapshots up to the last month; the two months of the
    // graphs before them are worked back from the transactions.
    for (int m = 9; m >= 0; --m) {
      std::vector<data::BalanceHistRow> snapshot;
      Money total;
      const TDateTime month = MonthsOn(*EncodeDate(d.year, d.month, 1), -m);
      for (const data::AccountRow& a : data::AllAccounts(dm)) {
        snapshot.push_back({a.name, month, a.balance, a.investGroup});
        total += a.balance;
      }
      snapshot.push_back({data::balancehist::kTotalName, month, total, {}});
      data::AppendBalanceHist(dm, snapshot);
    }
    const double history = MedianOf(
        [&] {
          reports::TBalanceHistoryViewForm f(dm, last);
          f.findChild<QCheckBox*>("CBComputed")->setChecked(true);
          int drawnCharts = 0;
          for (reports::TChartView* v : {f.Overview(), f.Savings(), f.Debts(), f.Account()})
            drawnCharts += reports::RenderChart(*v, drawn).isNull() ? 0 : 1;
          return drawnCharts;
        },
        rows);
    std::printf("history %.4f s (goal <= 0.2, %d charts drawn)\n", history, rows);

    // The busiest cost code and its busiest month of the last year.
    const QString year = ledger::FinYearOf(dm, last);
    std::map<std::pair<QString, int>, int> perCodeMonth;
    for (const data::TransactionRow& r : data::Transactions(dm, ledger::FinYearDateFilter(dm, year)))
      if (r.costCode != "[none]") ++perCodeMonth[{r.costCode, DecodeDate(r.tranDate).month}];
    const auto busyCode = std::max_element(perCodeMonth.begin(), perCodeMonth.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    const double ccstatus = MedianOf(
        [&] {
          reports::TCCStatusForm f(dm, dc, last);
          const auto out = reports::FillDrillDown(dm, chk, {busyCode->first.first, year, busyCode->first.second});
          chk.Close();
          return out.rows;
        },
        rows);
    std::printf("ccstatus %.4f s (goal <= 0.2, drill-down of %d rows)\n", ccstatus, rows);

    const double ccanalysis = MedianOf(
        [&] {
          reports::TCCAnalysisForm1 f(dm, last);
          return (reports::RenderChart(*f.GroupOverview(), drawn).isNull() ? 0 : 1) +
                 (reports::RenderChart(*f.DrillDown(), drawn).isNull() ? 0 : 1);
        },
        rows);
    std::printf("ccanalysis %.4f s (goal <= 0.2, %d charts drawn)\n", ccanalysis, rows);

    const double summary = MedianOf(
        [&] {
          reports::THealthCheckForm f(dm, last);
          f.calcbutClick();
          return 12;
        },
        rows);
    std::printf("summary %.4f s (goal <= 0.2, %d months)\n", summary, rows);
    return 0;
  });
}
