#include "common/descriptor_io.h"

#include <io.h>

#include <algorithm>
#include <climits>

#include "common/windows/system.h"

namespace hshield::io {

bool isRegularFile(int fd) { return windows::isDiskFile(fd); }

std::optional<std::uint64_t> position(int fd) {
  const auto at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
  return windows::readAt(fd, buf, n, at);
}

std::int64_t readSome(int fd, void* buf, std::size_t n) {
  // The C runtime reads at most INT_MAX bytes at once.
  return _read(fd, buf, static_cast<unsigned>(std::min<std::size_t>(n, INT_MAX)));
}

std::optional<std::uint64_t> sizeOf(int fd) { return windows::sizeOf(fd); }

}  // namespace hshield::io
