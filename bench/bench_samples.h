// The sample data sets the program benchmarks work on: made once through the
// sample generator, kept under the bench build folder (LL_BENCH_DATA_DIR),
// and copied for each run so the cache stays as made.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "ledger/sample/sample_data.h"

namespace lark::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr uint64_t kSeed = 1;
inline constexpr char kDoneFile[] = "complete";

inline double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median time of `runs` calls of op, after `warmUp` calls that are not
// timed.
template <class Op>
double MedianTime(int warmUp, int runs, Op&& op) {
  std::vector<double> times;
  for (int i = 0; i < warmUp + runs; ++i) {
    const Clock::time_point t0 = Clock::now();
    op();
    if (i >= warmUp) times.push_back(Seconds(t0));
  }
  return Median(times);
}

// The cached sample data set of `transactions` rows, made when missing (or
// left unfinished by a stopped run).
inline std::string CachedSample(int transactions) {
  const std::string dir = std::string(LL_BENCH_DATA_DIR) + "/sample-" + std::to_string(transactions) + "-seed" +
                          std::to_string(kSeed) + "/";
  if (fs::exists(dir + kDoneFile)) return dir;
  fs::remove_all(dir);
  std::printf("making the sample data set of %d transactions in %s\n", transactions, dir.c_str());
  std::fflush(stdout);
  const Clock::time_point t0 = Clock::now();
  std::string error;
  if (!data::MakeNewDataset(dir, "", &error)) throw std::runtime_error(error);
  {
    data::TDM dm;
    dm.BindDatabases(dir);
    dm.OpenDatabases();
    ledger::FillSampleData(dm, {transactions, kSeed, 0});
  }
  std::ofstream(dir + kDoneFile) << transactions << '\n';
  std::printf("  made in %.1f s\n", Seconds(t0));
  return dir;
}

// A working copy of the cached data set in a folder below `under`.
inline std::string WorkingCopy(const std::string& cached, const std::string& under) {
  const std::string dir = under + "/" + fs::path(cached).parent_path().filename().string() + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const fs::directory_entry& e : fs::directory_iterator(cached))
    if (e.path().extension() == ".sdb") fs::copy_file(e.path(), dir + e.path().filename().string());
  return dir;
}

// A registry of its own below the scratch folder, and the program's own
// database password, for the bench and any program it starts; returns the
// scratch folder's path.
inline std::string UseScratchConfig(const QTemporaryDir& scratch) {
  const std::string work = scratch.path().toStdString();
  fs::create_directories(work + "/config");
  setenv("LEDGERLARK_CONFIG_DIR", (work + "/config").c_str(), 1);
  unsetenv("LEDGERLARK_DB_PASSWORD");
  return work;
}

// Runs a benchmark's body in a scratch folder with the settings of
// UseScratchConfig; `body` gets the folder's path and returns the exit
// status. A failure is printed under the benchmark's name and ends it with 1.
template <class Body>
int RunBench(const char* name, Body&& body) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fprintf(stderr, "%s: no temporary folder\n", name);
    return 1;
  }
  const std::string work = UseScratchConfig(scratch);
  try {
    return body(work);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  } catch (const SilentAbort&) {
    std::fprintf(stderr, "%s: refused (message above)\n", name);
  }
  return 1;
}

}  // namespace lark::bench
