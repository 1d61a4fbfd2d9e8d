#pragma once

// Both programs hold passwords, keys and plaintext in memory: none of it may end up in a core
// file. Called first thing in main().

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace hshield::process {

#if defined(_WIN32)

// No crash dialog and no report (whose dump would hold the process's memory) for this process;
// processes it starts inherit the mode.
inline void disableCoreDumps() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

// Nothing to set: a process's default security already keeps other users' processes from
// reading its memory, and none of its own user's can be refused.
inline void forbidInspection() {}

#else

// No core file for this process or any process it starts: the limit is inherited through fork
// and exec, and with the hard limit at 0 too, no child can raise it again.
inline void disableCoreDumps() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// Besides: no core file whatever the limit, and other processes of the same user can neither
// attach a debugger nor read this one's memory through /proc. The kernel resets it at exec, so
// it covers this process only.
inline void forbidInspection() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

#endif

}  // namespace hshield::process
