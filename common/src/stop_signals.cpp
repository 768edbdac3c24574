#include "common/src/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace lark {
namespace {

// Set from the signal handler: a lock-free atomic is safe there.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RecordStop(int) { stopRequested.store(true); }

}  // namespace

void InstallStopSignals() {
  struct sigaction sa = {};
  sa.sa_handler = RecordStop;
  sigemptyset(&sa.sa_mask);
  // A read or wait the signal interrupts goes on: the request is looked at
  // between steps.
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

bool StopRequested() { return stopRequested.load(); }

void ClearStopRequest() { stopRequested.store(false); }

}  // namespace lark
