#include "common/descriptor_io.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "common/windows/system.h"
#include "common/windows/wide.h"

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

void closeDescriptor(int fd) { _close(fd); }

std::int64_t copyInSystem(int, std::uint64_t*, int, std::size_t) {
  errno = ENOSYS;  // CopyFileEx copies whole files by name, not between open descriptors
  return -1;
}

int openScratchFile(std::string& where) {
  // No unnamed files here: a hidden temporary that the system deletes when its one handle
  // closes, the process's end included, however it ends.
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  where = length > 0 ? toUtf8(folder) : std::string(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring path = toWide(where + "hshield-held-" + windows::randomSuffix() + ".tmp");
    const HANDLE h = CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) return windows::descriptorFor(h, 0);
    windows::setErrnoFromLastError();
    if (errno != EEXIST) break;
  }
  return -1;
}

}  // namespace hshield::io
