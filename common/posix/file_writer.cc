#include "common/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hshield {
namespace {

constexpr std::uint64_t kFlushStep = 8u << 20;

}  // namespace

Result<void> FdWriter::write(ByteView data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(name_, ErrorKind::kWrite);
    }
    data = data.subspan(static_cast<std::size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
  if (flushBehind_ && written_ - flushed_ >= kFlushStep) {
    // Only starts the writeback; errors surface at the fsync() before the file is named.
    (void)sync_file_range(fd_, static_cast<off_t>(flushed_),
                          static_cast<off_t>(written_ - flushed_), SYNC_FILE_RANGE_WRITE);
    flushed_ = written_;
  }
  return {};
}

}  // namespace hshield
