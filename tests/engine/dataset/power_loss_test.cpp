// Power loss at every sync point of a representative workload on two database
// files of one folder: single commits with frequent checkpoints and journal
// reuse, one commit too large for the journal to be kept, checkpoints and
// closes, batches over both files (a table kept open across them), and
// durable single commits. At each sync point, each crash image the power-loss
// layer offers is written to a scratch folder and opened as it is, first by a
// reader, then by a writer that recovers it, then once more. Each must open,
// pass the storage check, and hold exactly one state the workload committed,
// none older than the last one it was promised to keep. The workload runs twice: with
// checkpoints every 16 KB of journal, and with checkpoints only at close.
// LL_POWER_IMAGES sets the crash images tried per sync point (default 32).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/dataset/folder_pair.h"
#include "tests/engine/support/power_loss_io.h"

namespace dataset_power_loss_test {

using namespace lark::engine;
using namespace folder_pair;
namespace fs = std::filesystem;

namespace {

void Workload(const std::string& dir, History& h) {
  std::mt19937 rng(5);
  int next = 10;
  std::vector<int> inA{1};
  const auto take = [&rng](std::vector<int>& codes) {
    const size_t i = rng() % codes.size();
    const int code = codes[i];
    codes.erase(codes.begin() + ptrdiff_t(i));
    return code;
  };
  {
    Pair p(dir, "Work");
    // Single commits of A, not synced; the journal is copied in every 16 KB
    // and reused.
    for (int s = 0; s < 12; ++s) {
      TTblTable t;
      Define(t, p.nameA);
      t.Open();
      for (int k = 2 + int(rng() % 4); k > 0; --k, ++next) {
        Append(t, h.Next().a, next, "n" + std::to_string(next), int(rng() % 1500));
        inA.push_back(next);
      }
      if (s % 3 == 1) Delete(t, h.Next().a, take(inA));
      if (s % 3 == 2) Rename(t, h.Next().a, inA[rng() % inA.size()], "r" + std::to_string(s));
      t.Close();
      if (s == 4) {
        p.a.Checkpoint();
        h.Durable();
      }
      if (s == 7) {
        // One commit far larger than the checkpoint size: the journal is
        // emptied afterwards instead of reused.
        TTblBatch batch({&p.a});
        TTblTable big;
        Define(big, p.nameA);
        big.Open();
        Rows& r = h.Next();
        for (int k = 0; k < 40; ++k, ++next) {
          Append(big, r.a, next, "big", 2000);
          inA.push_back(next);
        }
        big.Close();
        batch.End();
        h.Durable();
      }
    }
    // Batches over both files; B's table stays open across them, and one
    // batch changes B alone.
    TTblTable kept;
    Define(kept, p.nameB);
    kept.Open();
    for (int s = 0; s < 6; ++s) {
      TTblBatch batch(p.Both());
      Rows& r = h.Next();
      if (s != 3) {
        TTblTable t;
        Define(t, p.nameA);
        t.Open();
        for (int k = 1 + int(rng() % 3); k > 0; --k, ++next) {
          Append(t, r.a, next, "g" + std::to_string(s), int(rng() % 800));
          inA.push_back(next);
        }
        if (s % 2 == 1) Delete(t, r.a, take(inA));
        t.Close();
      }
      for (int k = 1 + int(rng() % 3); k > 0; --k) Append(kept, r.b, next++, "kept", int(rng() % 800));
      batch.End();
      h.Durable();
    }
    kept.Close();
    p.a.Close();
    p.b.Close();
    h.Durable();
  }
  // Opened again: more batches, then durable single commits of B.
  Pair p(dir, "Again", false, "B");
  for (int s = 0; s < 2; ++s) {
    TTblBatch batch(p.Both());
    Rows& r = h.Next();
    for (auto [db, side] : {std::pair{p.nameA, &r.a}, std::pair{p.nameB, &r.b}}) {
      TTblTable t;
      Define(t, db);
      t.Open();
      Append(t, *side, next++, "again", 300);
      t.Close();
    }
    batch.End();
    h.Durable();
  }
  for (int s = 0; s < 2; ++s) {
    TTblTable t;
    Define(t, p.nameB);
    t.Open();
    Append(t, h.Next().b, next++, "durable", 100);
    Append(t, h.Next().b, next++, "durable", 100);
    t.Close();
    h.Durable();
  }
  p.a.Close();
  p.b.Close();
  h.Durable();
}

// Opens the folder as a reader, then as a writer, then again once the writer
// closed it; returns the writer's state, and the problems found.
std::string OpenImage(const std::string& dir, Rows& rows) {
  try {
    Rows seen;
    {
      Pair reader(dir, "Reader", true);
      seen = Read(reader);
      reader.a.Close();
      reader.b.Close();
    }
    Pair writer(dir, "Writer");
    rows = Read(writer);
    std::string problems;
    for (TTblDatabase* d : writer.Both())
      for (const std::string& s : d->CheckStorage()) problems += d->DatabaseFileName() + ": " + s + "; ";
    if (seen != rows) problems += "a reader sees another state than the writer; ";
    writer.a.Close();
    writer.b.Close();
    Pair again(dir, "Closed");
    if (Read(again) != rows) problems += "the files hold another state once the writer closed them; ";
    again.a.Close();
    again.b.Close();
    return problems;
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string Describe(const CrashImage& img) {
  std::string s;
  for (const auto& [name, bytes] : img.files) s += " " + name + " (" + std::to_string(bytes->size()) + " bytes)";
  return s;
}

// Runs the workload under the layer, then opens up to `perPoint` crash
// images of every sync point; prints the figures.
void OpenEveryCrashImage(const std::string& label, uint64_t checkpointBytes, size_t perPoint) {
  Folder f("power");
  History h{{f.rows}};
  struct Point {
    PowerLossMoment moment;
    size_t durable, last;
    std::string what;
  };
  std::vector<Point> points;
  PowerLossIo io(f.dir);
  io.onSyncPoint = [&](const std::string& what) {
    points.push_back({io.Now(), h.durable, h.states.size() - 1, what});
  };
  {
    Installed installed(&io, checkpointBytes);
    Workload(f.dir, h);
  }
  points.push_back({io.Now(), h.durable, h.states.size() - 1, "after the workload"});
  {
    Pair p(f.dir, "Final");
    ASSERT_EQ(Read(p), h.states.back());
  }

  const std::string scratch = f.dir + "-image";
  size_t images = 0, faulty = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& pt = points[i];
    for (const CrashImage& img : pt.moment.Images(perPoint, i)) {
      ++images;
      img.WriteTo(scratch);
      Rows rows;
      std::string fault = OpenImage(scratch, rows);
      if (fault.empty()) {
        size_t found = SIZE_MAX;
        for (size_t j = 0; j <= pt.last; ++j)
          if (h.states[j] == rows && (found == SIZE_MAX || j >= pt.durable)) found = j;
        if (found == SIZE_MAX) fault = "it holds a state the workload never committed";
        else if (found < pt.durable)
          fault = "it lost durable work: state " + std::to_string(found) + ", durable " + std::to_string(pt.durable);
      }
      if (!fault.empty() && ++faulty <= 10)
        ADD_FAILURE() << "sync point " << i << " (" << pt.what << "): image" << Describe(img) << ": " << fault;
    }
  }
  fs::remove_all(scratch);
  std::cout << "[ figures  ] power loss, " << label << ": " << points.size() << " sync points, " << h.states.size()
            << " states, " << images << " crash images opened, " << faulty << " faulty\n";
  EXPECT_EQ(faulty, 0u);
}

}  // namespace

TEST(PowerLoss, EveryCrashImageOpensSoundWithACommittedStateAndKeepsWhatWasDurable) {
  const char* env = std::getenv("LL_POWER_IMAGES");
  const size_t perPoint = env ? size_t(std::max(1, std::atoi(env))) : 32;
  {
    SCOPED_TRACE("checkpoints every 16 KB");
    OpenEveryCrashImage("checkpoints every 16 KB", 16u << 10, perPoint);
  }
  {
    // Journals then hold many groups at once until the files are closed.
    SCOPED_TRACE("checkpoints at close");
    OpenEveryCrashImage("checkpoints at close", 4u << 20, perPoint);
  }
}

}  // namespace dataset_power_loss_test
