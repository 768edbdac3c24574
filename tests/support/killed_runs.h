// Runs of a writing operation in a forked child, whole or killed part way,
// for the tests that show a kill at any moment leaves the books sound. The
// child runs `run` on its own copy of a data set folder; `run` must end the
// child itself (`_exit`), never return into the test framework.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace lark::fixture {

using ChildRun = std::function<void(const std::string& dir)>;

// Copies `fresh` to `dir` and runs `run` there in a child to its end: how
// long a whole run takes, so that kills can be spread over it. A run that
// does not end with status 0 fails the test.
inline std::chrono::microseconds TimeWholeRun(const std::string& fresh, const std::string& dir, const ChildRun& run) {
  std::filesystem::copy(fresh, dir);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    run(dir);
    _exit(4);  // `run` returned: never back into the framework
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
}

// Copies `fresh` to `dir`, runs `run` there in a child and kills it after
// `after`; true when the kill landed while the run was still going.
inline bool KillRunAfter(const std::string& fresh, const std::string& dir, const ChildRun& run,
                         std::chrono::microseconds after) {
  std::filesystem::copy(fresh, dir);
  const pid_t child = fork();
  if (child == 0) {
    run(dir);
    _exit(4);
  }
  std::this_thread::sleep_for(after);
  ::kill(child, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return WIFSIGNALED(status);
}

}  // namespace lark::fixture
