#include "common/signal_cleanup.h"

#include <windows.h>

#include <atomic>

#include "common/atomic_file.h"

namespace hshield {
namespace {

std::atomic<void (*)()> alsoOnSignal_{nullptr};

// Runs on a thread of its own that the system starts for the event, while the program's threads
// go on: the pending list is guarded for that (atomic_file.cc).
BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      removePendingFilesFromSignal();
      if (auto also = alsoOnSignal_.load()) also();
      // The status the system's own handler ends a process with on Ctrl+C.
      ExitProcess(STATUS_CONTROL_C_EXIT);
    default:
      return FALSE;
  }
}

}  // namespace

void installSignalCleanup(void (*alsoOnSignal)()) {
  alsoOnSignal_ = alsoOnSignal;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace hshield
