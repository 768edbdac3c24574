// A writer is stopped in the middle of its k-th write to the container or its
// journal, for every k until it gets through, and again in the middle of the
// recovery that follows. Every time the container must open and hold exactly
// one of the states the writer committed: any prefix of the writes opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>

#include "engine/src/container/container.h"
#include "tests/engine/container/test_bytes.h"

namespace container_crash_points_test {

using namespace lark::engine;
using namespace lark::engine::container;
namespace fs = std::filesystem;
using namespace container_test;

namespace {

using State = std::map<std::string, Bytes>;

size_t g_writesLeft = 0;

size_t StopAtWrite(size_t n) {
  if (g_writesLeft == 0) return n;
  return --g_writesLeft == 0 ? n / 2 : n;
}

void Put(FileStore& s, const std::string& name, const Bytes& b, uint64_t at = 0) {
  auto f = s.open(name, true);
  f->write(at, b.data(), b.size());
}

State Load(const std::string& path) {
  State st;
  auto s = OpenContainerFile(path, "pw");
  for (const auto& name : s->list()) {
    auto f = s->open(name, false);
    Bytes b(f->size());
    f->read(0, b.data(), b.size());
    st[name] = b;
  }
  return st;
}

// The writer's two commits, applied to the store.
void Step1(FileStore& s) {
  Put(s, "a.dat", Pattern(30000, 11));
  Put(s, "b.dat", Pattern(50000, 12), 50000);
  Put(s, "c.dat", Pattern(5000, 13));
  s.flush();
}
void Step2(FileStore& s) {
  s.remove("b.dat");
  s.open("a.dat", false)->truncate(1000);
  Put(s, "d.dat", Pattern(20000, 14));
  s.flush();
}

// Runs `work` in a child whose k-th write is cut short; true when the child
// got through without reaching it.
bool RunChild(size_t k, const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    g_writesLeft = k;
    SetWriteLimitForTests(StopAtWrite);
    try {
      work();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "writer failed at k = " << k;
  return WEXITSTATUS(status) == 0;
}

struct Limits {
  size_t spillBytes;
  uint64_t checkpointBytes;
};

class ContainerCrashPoints : public ::testing::TestWithParam<Limits> {};

// With a small spill limit the writer also overwrites pages before it commits;
// with a tiny checkpoint size every commit is copied in, and the second
// commit begins a journal in the file the first one left.
INSTANTIATE_TEST_SUITE_P(Limits, ContainerCrashPoints,
                         ::testing::Values(Limits{size_t(16) << 20, uint64_t(8) << 20},
                                           Limits{size_t(4 * 544), uint64_t(8) << 20},
                                           Limits{size_t(16) << 20, 1}));

TEST_P(ContainerCrashPoints, EveryPrefixOfTheWritesOpens) {
  SetSpillBytesForTests(GetParam().spillBytes);
  SetCheckpointBytesForTests(GetParam().checkpointBytes);
  char tmpl[] = "/tmp/ll_points_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/P.sdb";
  CreateContainerFile(path, DatabaseFileMode::dfmCompact, "pw");
  {
    auto s = OpenContainerFile(path, "pw");
    Put(*s, "a.dat", Pattern(20000, 1));
    Put(*s, "b.dat", Pattern(50000, 2));
  }
  const Bytes base = ReadAll(path);
  std::vector<State> states = {Load(path)};
  for (auto step : {Step1, Step2}) {
    auto s = OpenContainerFile(path, "pw");
    step(*s);
    s.reset();
    states.push_back(Load(path));
  }

  auto expectOneOfTheStates = [&](size_t k, const char* when) {
    State got;
    try {
      got = Load(path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "k = " << k << " " << when << ": " << e.what();
      return;
    }
    bool found = false;
    for (const auto& st : states) found = found || st == got;
    EXPECT_TRUE(found) << "k = " << k << " " << when << ": not a committed state";
  };

  size_t k = 1;
  for (; k < 2000; ++k) {
    WriteAll(path, base);
    fs::remove(path + "-journal");
    const bool through = RunChild(k, [&] {
      auto s = OpenContainerFile(path, "pw");
      Step1(*s);
      Step2(*s);
    });
    if (through) break;
    if (fs::exists(path + "-journal")) {
      // The recovery itself is cut short, then done again.
      RunChild(1, [&] { OpenContainerFile(path, "pw"); });
      expectOneOfTheStates(k, "after a cut recovery");
    } else {
      expectOneOfTheStates(k, "");
    }
  }
  std::cout << "writes of the two commits: " << k - 1 << std::endl;
  EXPECT_GT(k, 5u);
  EXPECT_LT(k, 2000u);
  EXPECT_EQ(Load(path), states.back());
  fs::remove_all(dir);
  SetSpillBytesForTests(size_t(16) << 20);
  SetCheckpointBytesForTests(uint64_t(8) << 20);
}

}  // namespace

}  // namespace container_crash_points_test
