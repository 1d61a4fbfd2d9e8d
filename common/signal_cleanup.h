#pragma once

namespace hshield {

// Installs one handler for SIGINT, SIGTERM and SIGHUP that removes the hidden temporary files in
// flight (see AtomicFile), runs `alsoOnSignal` when given (it must be async-signal-safe), then lets
// the signal end the process as it would have.
void installSignalCleanup(void (*alsoOnSignal)() = nullptr);

}  // namespace hshield
