#include "bridge/source_reader.h"

#include <unistd.h>

#include <cerrno>

#include "common/files.h"

namespace hshield::bridge {

Result<std::size_t> SourceReader::read(std::span<std::uint8_t> buf) {
  if (cancel_) return Error{"cancelled"};
  for (;;) {
    const ssize_t n = pread(fd_, buf.data(), buf.size(), static_cast<off_t>(offset_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(systemError(name_).message);
    const auto got = static_cast<std::uint64_t>(n);
    if (got == 0 && offset_ < size_)
      return fail(name_ + ": the file got shorter while it was read");
    if (got > size_ - offset_) return fail(name_ + ": the file grew while it was read");
    offset_ += got;
    done_ += got;
    return static_cast<std::size_t>(got);
  }
}

}  // namespace hshield::bridge
