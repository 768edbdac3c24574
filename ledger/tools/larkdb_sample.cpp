// larkdb sample DIR --transactions N [--seed S]: fills a data set made by
// `larkdb new-dataset` with the deterministic sample data of
// ledger/sample/sample_data.h, posted through the posting engine, followed by
// what a user does afterwards (ledger/sample/sample_activity.h: multiple
// entries, foreign transactions, cost code changes, corrections and
// deletions) and standing instructions. The same N and S give the same data
// set. A data set that holds transactions already is
// refused, so nothing is mixed into real records.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "data/src/whole_operation.h"
#include "ledger/sample/sample_activity.h"
#include "ledger/sample/sample_data.h"
#include "ledger/sample/sample_instructions.h"

namespace larkdb {
using CommandFn = int (*)(const std::vector<std::string>& args);
bool RegisterCommand(const char* name, const char* usage, CommandFn run);
}  // namespace larkdb

namespace {

constexpr char kUsage[] = "sample DIR --transactions N [--seed S]";
// Far beyond any measurement; keeps a typing slip from running for days.
constexpr long long kMaxTransactions = 10'000'000;

struct Options {
  std::string dir;
  int transactions = 0;
  uint64_t seed = 1;
};

std::optional<unsigned long long> Number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    return std::nullopt;
  return std::stoull(text);
}

// Options, or nothing after printing what was wrong.
std::optional<Options> Parse(const std::vector<std::string>& args) {
  Options o;
  bool haveCount = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--transactions" && hasValue) {
      const auto n = Number(args[++i]);
      if (!n || *n < 1 || *n > static_cast<unsigned long long>(kMaxTransactions)) {
        std::cerr << "--transactions takes a whole number from 1 to " << kMaxTransactions << ", not "
                  << args[i] << '\n';
        return std::nullopt;
      }
      o.transactions = static_cast<int>(*n);
      haveCount = true;
    } else if (a == "--seed" && hasValue) {
      const auto s = Number(args[++i]);
      if (!s) {
        std::cerr << "--seed takes a whole number, not " << args[i] << '\n';
        return std::nullopt;
      }
      o.seed = *s;
    } else if (o.dir.empty() && a.rfind("--", 0) != 0) {
      o.dir = a;
    } else {
      std::cerr << "usage: larkdb " << kUsage << '\n';
      return std::nullopt;
    }
  }
  if (o.dir.empty() || !haveCount) {
    std::cerr << "usage: larkdb " << kUsage << '\n';
    return std::nullopt;
  }
  if (o.dir.back() != '/') o.dir += '/';
  return o;
}

bool HoldsTransactions(lark::data::TDM& dm) {
  lark::data::TableHandle t(dm, lark::data::transact::kObject);
  t->Open();
  return !t->IsEmpty();
}

int Sample(const std::vector<std::string>& args) {
  const std::optional<Options> o = Parse(args);
  if (!o) return 2;
  try {
    lark::data::TDM dm;
    const bool marker = dm.BindDatabases(o->dir) == lark::data::BindResult::Bound;
    const std::vector<std::string> missing = dm.MissingDatabaseFiles();
    if (!marker || !missing.empty()) {
      std::cerr << o->dir << " holds no data set" << (marker ? " (" + missing.front() + " is missing)" : "")
                << "; make one with: larkdb new-dataset " << o->dir << '\n';
      return 1;
    }
    if (!dm.OpenDatabases().empty()) {
      std::cerr << "The data set in " << o->dir << " is in use by another program; nothing was written.\n";
      return 1;
    }
    if (HoldsTransactions(dm)) {
      std::cerr << "The data set in " << o->dir
                << " holds transactions already; sample data go only into a new data set. Nothing was written.\n";
      return 1;
    }
    const lark::ledger::SampleOptions options{o->transactions, o->seed, 0};
    const lark::ledger::SampleSummary s = lark::ledger::FillSampleData(dm, options);
    // The rest goes as a user's later work would, committed as one run.
    const lark::ledger::SampleActivitySummary a = lark::data::AsOneOperation(dm, [&] {
      return lark::ledger::RunSampleActivity(dm, o->seed, lark::ledger::SampleLastDay(options), o->transactions);
    });
    // Standing instructions relative to today, some of them due already, so
    // the next start of the program has postings to make.
    lark::data::AsOneOperation(dm, [&] { lark::ledger::AddSampleInstructions(dm, o->seed, lark::data::Today()); });
    // Everything is written out before success is reported; a failure at
    // any point (a full disk, say) is an error and a non-zero exit.
    dm.Session().Close();
    if (lark::engine::EngineMessagesShown() > 0) {
      std::cerr << "Sample data in " << o->dir << " stopped: the message above was not expected.\n";
      return 1;
    }
    std::cout << "Sample data in " << o->dir << ": " << s.deposits + s.withdrawals + 2 * s.transfers
              << " transactions (" << s.deposits << " deposits, " << s.withdrawals << " withdrawals, "
              << s.transfers << " transfers) on " << s.accounts << " accounts, " << s.costCodeRows
              << " cost code rows over " << s.finYears << " financial years, seed " << o->seed << '\n'
              << "Then " << a.multiEntries.entries << " multiple entries (" << a.multiEntries.lines << " lines), "
              << a.foreign.entered << " foreign transactions (" << a.foreign.posted << " posted, "
              << a.foreign.pending << " pending), " << a.edits.Total() << " corrections (" << a.edits.deletions
              << " deletions); in " << a.costCodes.renamed.year.toStdString() << " cost code "
              << a.costCodes.renamed.from.toStdString() << " renamed " << a.costCodes.renamed.to.toStdString()
              << ", in " << a.costCodes.merged.year.toStdString() << " " << a.costCodes.merged.from.toStdString()
              << " merged into " << a.costCodes.merged.to.toStdString() << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "Sample data in " << o->dir << " stopped: " << e.what() << '\n';
  } catch (const lark::SilentAbort&) {
    // The posting engine has written its message through the prompter.
    std::cerr << "Sample data in " << o->dir << " stopped after the message above.\n";
  }
  return 1;
}

const bool registered = larkdb::RegisterCommand("sample", kUsage, Sample);

}  // namespace
