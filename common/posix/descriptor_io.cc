#include "common/descriptor_io.h"

#include <sys/stat.h>
#include <unistd.h>

namespace hshield::io {

bool isRegularFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> position(int fd) {
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
  return pread(fd, buf, n, static_cast<off_t>(at));
}

std::int64_t readSome(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }

std::optional<std::uint64_t> sizeOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace hshield::io
