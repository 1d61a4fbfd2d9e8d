/*
 * Turns SIGINT, SIGTERM and SIGHUP into removal of the pending temporary files before the process
 * ends.
 */
#include "common/signal_cleanup.h"

#include <signal.h>

#include <atomic>

#include "common/atomic_file.h"

namespace hshield {
namespace {

std::atomic<void (*)()> alsoOnSignal_{nullptr};

extern "C" void onTerminatingSignal(int sig) {
  removePendingFilesFromSignal();
  if (auto also = alsoOnSignal_.load()) also();
  // With the default action back, raising the signal again ends the process as the signal would
  // have.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installSignalCleanup(void (*alsoOnSignal)()) {
  alsoOnSignal_ = alsoOnSignal;
  struct sigaction sa {};
  sa.sa_handler = onTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace hshield
