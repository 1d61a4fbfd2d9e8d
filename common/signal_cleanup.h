#pragma once

namespace hshield {

// Installs one handler for SIGINT, SIGTERM and SIGHUP that removes the hidden temporary files in
// flight (see AtomicFile), runs `alsoOnSignal` when given (it must be async-signal-safe), then lets
// the signal end the process as it would have. On Windows: a console handler for Ctrl+C, Ctrl+Break
// and the console's close, run on a thread of its own, that ends the process as Ctrl+C does.
void installSignalCleanup(void (*alsoOnSignal)() = nullptr);

}  // namespace hshield
