// The bank-file import on the sample data set of 100,000 transactions (the
// one bench_ledger makes and keeps in the bench build folder; made here when
// missing), driving the rules the import window uses:
//   - "import read": a 10,000-line CSV file read, its mapping detected and
//     its lines converted into review rows (goal <= 0.3 s, median of 5);
//   - "import post": those rows reviewed against the busiest account
//     (duplicates, cost codes) and posted as one batch (goal <= 2 s, median
//     of 3, each on a fresh copy of the data set).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/bench_samples.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/transaction_table.h"
#include "services/src/import/import_file_form.h"

using namespace lark;
using namespace lark::bench;

namespace {

constexpr int kLarge = 100000;
constexpr int kLines = 10000;

QByteArray StatementCsv() {
  std::mt19937 rng(7);
  static const char* const payees[] = {"TESCO STORES", "SAINSBURYS", "SHELL FUEL", "AMAZON MKTPLACE", "RENT",
                                       "SALARY ACME LTD", "COUNCIL TAX", "\"COFFEE, CAKE & CO\"", "WATER PLC",
                                       "GYM MEMBERSHIP"};
  QByteArray out = "Date,Description,Amount\r\n";
  for (int i = 0; i < kLines; ++i) {
    const int day = 1 + static_cast<int>(rng() % 28), month = 1 + static_cast<int>(rng() % 12);
    const int cents = static_cast<int>(rng() % 200000) - 150000;
    char line[160];
    std::snprintf(line, sizeof line, "%02d/%02d/2025,%s %d,%s%d.%02d\r\n", day, month, payees[rng() % 10],
                  static_cast<int>(rng() % 1000), cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100);
    out += line;
  }
  return out;
}

}  // namespace

int main() {
  return RunBench("bench_import", [&](const std::string& work) {
    const std::string cached = CachedSample(kLarge);
    const QByteArray csv = StatementCsv();
    std::string account;
    {
      data::TDM dm;
      dm.BindDatabases(WorkingCopy(cached, work));
      dm.OpenDatabases();
      std::map<QString, int> perAccount;
      for (const data::TransactionRow& r : data::Transactions(dm)) ++perAccount[r.acName];
      account = std::max_element(perAccount.begin(), perAccount.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
                })->first.toStdString();
      std::printf("%d transactions, importing %d lines into %s (%d transactions)\n", kLarge, kLines, account.c_str(),
                  perAccount[QString::fromStdString(account)]);

      int rows = 0;
      const double read = MedianTime(1, 5, [&] {
        services::ImportFileForm form(dm, nullptr, nullptr, data::Today());
        if (!form.LoadBytes(csv, "statement.csv").ok) throw std::runtime_error("the statement did not load");
        form.Review();
        rows = static_cast<int>(form.Rows().size());
      });
      std::printf("import read %.3f s (goal <= 0.3, %d lines read, detected and converted)\n", read, rows);
    }

    std::vector<double> posts;
    int posted = 0, duplicates = 0;
    for (int run = 0; run < 3; ++run) {
      data::TDM dm;
      dm.BindDatabases(WorkingCopy(cached, work));
      dm.OpenDatabases();
      // A tenth of the lines are in the account already.
      {
        services::ImportFileForm first(dm, nullptr, nullptr, data::Today());
        first.SetAccount(QString::fromStdString(account));
        const QByteArray some = csv.left(csv.indexOf("\r\n", csv.size() / 10) + 2);
        first.LoadBytes(some, "first.csv");
        first.Review();
        if (!first.Import().posted) throw std::runtime_error("the first part was not posted");
      }
      const Clock::time_point t0 = Clock::now();
      services::ImportFileForm form(dm, nullptr, nullptr, data::Today());
      form.SetAccount(QString::fromStdString(account));
      form.LoadBytes(csv, "statement.csv");
      form.Review();
      const services::ImportOutcome out = form.Import();
      posts.push_back(Seconds(t0));
      if (!out.posted) throw std::runtime_error(out.error.toStdString());
      posted = out.count;
      duplicates = form.CountOf(services::kVerdictNo);
    }
    std::printf("import post %.3f s (goal <= 2, %d rows posted and %d duplicates found, duplicate detection "
                "included, median of 3)\n",
                Median(posts), posted, duplicates);
    return 0;
  });
}
