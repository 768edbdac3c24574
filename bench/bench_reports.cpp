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

int main() {
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const std::string work = UseScratchConfig(scratch);
  try {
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_reports: %s\n", e.what());
    return 1;
  } catch (const SilentAbort&) {
    std::fprintf(stderr, "bench_reports: refused (message above)\n");
    return 1;
  }
  return 0;
}
