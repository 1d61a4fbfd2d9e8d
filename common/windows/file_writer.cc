#include "common/file_writer.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

namespace hshield {
namespace {

constexpr std::size_t kLargestWrite = 1u << 30;  // _write() counts in an unsigned int

}  // namespace

Result<void> FdWriter::write(ByteView data) {
  while (!data.empty()) {
    const int n = _write(fd_, data.data(),
                         static_cast<unsigned>(std::min<std::size_t>(data.size(), kLargestWrite)));
    if (n < 0) {
      if (errno == EINTR) continue;
      // The C runtime calls a pipe whose reader has gone "Invalid argument".
      if (GetLastError() == ERROR_NO_DATA || GetLastError() == ERROR_BROKEN_PIPE) errno = EPIPE;
      return systemError(name_, ErrorKind::kWrite);
    }
    if (n == 0) {
      errno = ENOSPC;
      return systemError(name_, ErrorKind::kWrite);
    }
    data = data.subspan(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  // No flushing behind: Windows has no call that starts the writeback without waiting for it
  // (FlushFileBuffers waits), so it is left to the system until the sync before the naming.
  return {};
}

}  // namespace hshield
