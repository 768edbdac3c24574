// Archiving on the sample data set of 100,000 transactions (the one
// bench_ledger makes and keeps in the bench build folder; made here when
// missing):
//   - "archive": one run that moves the oldest 80,000 transactions into the
//     archive, in its batches of commits (goal: at most 10 s);
//   - "archive view": the transaction view window made ready on those
//     80,000 archived rows, in date order: built, shown and drawn once
//     (offscreen), the median of a few runs after one warm-up (goal: at
//     most 0.2 s).
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_samples.h"
#include "common/src/month_steps.h"
#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "data/src/transaction_table.h"
#include "services/src/archive/archive_form.h"
#include "services/src/archive/archive_utils.h"
#include "services/ui/archive/archive_view.h"

using namespace lark;

namespace {

using namespace lark::bench;

constexpr int kLarge = 100000;
constexpr int kArchived = 80000;
constexpr int kYears = 3;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RunBench("bench_archive", [&](const std::string& work) {
    const std::string dir = WorkingCopy(CachedSample(kLarge), work);
    data::TDM dm;
    dm.BindDatabases(dir);
    dm.OpenDatabases();

    // "Today" such that the cut-off falls after the 80,000th oldest day.
    std::vector<TDateTime> dates;
    for (const data::TransactionRow& r : data::Transactions(dm)) dates.push_back(DateOf(r.tranDate));
    std::sort(dates.begin(), dates.end());
    const TDateTime cutOff = dates[kArchived];
    const TDateTime today = MonthsOn(cutOff, 12 * kYears);
    services::ArchiveUtils::SetArchiveYears(dm, kYears);
    const long expected = std::lower_bound(dates.begin(), dates.end(),
                                           services::ArchiveUtils::CutOffDate(today, kYears)) - dates.begin();

    const Clock::time_point t0 = Clock::now();
    const services::ArchiveOutcome out = services::ArchiveRun(dm, today).Run();
    const double archive = Seconds(t0);
    if (!out.Finished()) {
      std::fprintf(stderr, "bench_archive: the run did not finish: %s\n",
                   out.error.value_or("cancelled").toLocal8Bit().constData());
      return 1;
    }
    std::printf("archive %.2f s (goal <= 10, %d of %d transactions archived, %ld expected)\n", archive,
                out.counts.archived, out.liveBefore, expected);

    int rows = 0;
    const double view = MedianTime(1, 7, [&] {
      TArchiveViewForm w(dm, today);
      w.show();
      QCoreApplication::processEvents();
      rows = w.Grid->model()->rowCount();
    });
    std::printf("archive view %.4f s (goal <= 0.2, %d rows)\n", view, rows);
    return 0;
  });
}
