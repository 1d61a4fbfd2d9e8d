#include "common/mapped_file.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

namespace hshield {
namespace {

// The mapping a thread is using, and where to go back to when it faults.
struct MappingGuard {
  sigjmp_buf back;
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
};
thread_local MappingGuard* activeGuard = nullptr;
struct sigaction previousBusAction {};

extern "C" void onBusError(int sig, siginfo_t* info, void* context) {
  MappingGuard* guard = activeGuard;
  const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
  if (guard != nullptr && at >= guard->begin && at < guard->end) siglongjmp(guard->back, 1);
  // Not a fault in a mapping being used: what would have happened without this handler.
  if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
    previousBusAction.sa_sigaction(sig, info, context);
  } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(sig);
  } else {
    // A fault returns to the access, which now ends the process; a sent signal is raised again
    // and arrives once this handler returns.
    signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) raise(SIGBUS);
  }
}

void installBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onBusError;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &previousBusAction);
  });
}

// Runs `use` over `view`, which lies in the mapping [begin, begin + length): true when a page of it
// faulted, which ends the call early. Nothing `use` left on its stack is unwound then; the
// readers' callers run only the cipher and plain copies over the view.
bool faultedWhileUsing(const std::uint8_t* begin, std::size_t length, ByteView view,
                       const Reader::Use& use, Result<void>& used) {
  MappingGuard guard;
  guard.begin = begin;
  guard.end = begin + length;
  if (sigsetjmp(guard.back, 1) != 0) {
    activeGuard = nullptr;
    return true;
  }
  activeGuard = &guard;
  used = use(view);
  activeGuard = nullptr;
  return false;
}

}  // namespace

MappedUse useMapped(int fd, std::uint64_t at, std::size_t n, const Reader::Use& use,
                    Result<void>& used) {
  installBusHandler();
  // Mappings start on a page; the pages are mapped in one go rather than fault by fault.
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t start = at - at % page;
  const std::size_t length = static_cast<std::size_t>(at - start) + n;
  void* mapped =
      mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (mapped == MAP_FAILED) return MappedUse::unmappable;
  const auto* begin = static_cast<const std::uint8_t*>(mapped);
  const bool faulted =
      faultedWhileUsing(begin, length, ByteView(begin + (at - start), n), use, used);
  munmap(mapped, length);
  return faulted ? MappedUse::cutShort : MappedUse::used;
}

}  // namespace hshield
