// A full disk or an I/O error at every write and every sync of a small
// workload on two database files of one folder: a batch of one file,
// batches over both, checkpoints inside commits, on request and at close.
// A failure the engine cannot get past reaches the caller as an error that
// names a file that failed and the system's reason (a disk that stays full
// always does); one it gets past (a checkpoint tried again later) changes
// nothing. Either way the folder then opens sound with exactly the last
// state the workload was told was saved.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/engine/dataset/folder_pair.h"
#include "tests/engine/support/power_loss_io.h"

namespace dataset_disk_fault_test {

using namespace lark::engine;
using namespace folder_pair;
namespace fs = std::filesystem;

namespace {

// Every step ends a batch, the transaction whose failures are errors.
void SmallWorkload(const std::string& dir, History& h) {
  Pair p(dir, "Small");
  {
    TTblBatch batch({&p.a});
    TTblTable t;
    Define(t, p.nameA);
    t.Open();
    Append(t, h.Next().a, 10, "one", 3000);
    t.Close();
    batch.End();
    h.Durable();
  }
  for (int s = 0; s < 2; ++s) {
    TTblBatch batch(p.Both());
    Rows& r = h.Next();
    int code = 20 + 2 * s;
    for (auto [db, side] : {std::pair{p.nameA, &r.a}, std::pair{p.nameB, &r.b}}) {
      TTblTable t;
      Define(t, db);
      t.Open();
      Append(t, *side, code++, "batch", 2500);
      t.Close();
    }
    batch.End();
    h.Durable();
  }
  {
    TTblBatch batch({&p.b});
    TTblTable t;
    Define(t, p.nameB);
    t.Open();
    Rename(t, h.Next().b, 2, "renamed");
    t.Close();
    batch.End();
    h.Durable();
  }
  p.a.Checkpoint();
  p.a.Close();
  p.b.Close();
}

}  // namespace

TEST(DiskFault, EveryFailedWriteOrSyncIsAnErrorNamingTheFileAndKeepsExactlyWhatWasSaved) {
  struct Case {
    const char* what;
    PowerLossIo::Call call;
    int err;
    bool shortFirst, persistent;
  };
  const Case cases[] = {
      {"the disk full from a write on, part of it written", PowerLossIo::Call::kWrite, ENOSPC, true, true},
      {"an I/O error in one write", PowerLossIo::Call::kWrite, EIO, false, false},
      {"an I/O error in one sync", PowerLossIo::Call::kSync, EIO, false, false},
      {"the disk full from a sync on", PowerLossIo::Call::kSync, ENOSPC, false, true},
  };
  Folder base("fault");
  const std::string dir = base.dir + "-run";
  size_t runs = 0, told = 0;
  for (const Case& c : cases) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(std::string(c.what) + ", call " + std::to_string(k));
      fs::remove_all(dir);
      fs::copy(base.dir, dir);
      History h{{base.rows}};
      PowerLossIo io(dir);
      io.Inject({c.call, "", k, c.err, c.shortFirst, c.persistent});
      std::string error;
      SetEngineMessageHandler([](const std::string&) {});
      {
        Installed installed(&io, 8u << 10);
        try {
          SmallWorkload(dir, h);
        } catch (const std::exception& e) {
          error = e.what();
        }
      }
      SetEngineMessageHandler(nullptr);
      if (io.failed().empty()) {
        // Every call of the workload has failed once.
        EXPECT_EQ(error, "");
        ASSERT_GT(k, 1);
        break;
      }
      ++runs;
      std::string failed;
      for (const std::string& f : io.failed()) failed += f + " ";
      EXPECT_TRUE(!c.persistent || !error.empty()) << failed << "failed, and the disk stayed full";
      if (!error.empty()) {
        ++told;
        bool named = false;
        for (const std::string& f : io.failed())
          named = named || error.find(f.substr(0, f.find("-journal"))) != std::string::npos;
        EXPECT_TRUE(named) << failed << "failed; the workload got: " << error;
        EXPECT_NE(error.find(std::strerror(c.err)), std::string::npos) << error;
      }
      // Exactly what the workload was told was saved.
      Pair p(dir, "After");
      EXPECT_EQ(Read(p), h.states[h.durable]) << failed << "failed; the workload got: " << error << "\nstate "
                                              << h.durable << " of " << h.states.size() - 1;
      for (TTblDatabase* d : p.Both()) EXPECT_EQ(d->CheckStorage(), std::vector<std::string>{});
      p.a.Close();
      p.b.Close();
    }
  }
  fs::remove_all(dir);
  std::cout << "[ figures  ] disk faults: " << runs << " runs with a write or sync failed, " << told
            << " of them told as an error\n";
}

}  // namespace dataset_disk_fault_test
