#pragma once

// Both programs hold passwords, keys and plaintext in memory: none of it may end up in a core
// file. Called first thing in main().

#include <sys/prctl.h>
#include <sys/resource.h>

namespace hshield::process {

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

}  // namespace hshield::process
