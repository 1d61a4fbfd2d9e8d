/*
 * Implements the Windows helpers behind the file layer's int descriptors. handleOf reaches the
 * system handle beneath a C runtime descriptor, and every failure is translated into errno. UTF-8
 * paths are widened before opening, while positioned reads and sizes work on the handle itself.
 */
#include "common/windows/system.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>

#include "common/windows/wide.h"
#include "engine/random.h"

namespace hshield::windows {

void setErrnoFromLastError() {
  // Any error not listed falls to EIO, so errno always ends up holding some POSIX value.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_WRITE_PROTECT:
      errno = EROFS;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      errno = ENOMEM;
      break;
    case ERROR_INVALID_HANDLE:
      errno = EBADF;
      break;
    case ERROR_DIRECTORY:
      errno = ENOTDIR;
      break;
    case ERROR_DIR_NOT_EMPTY:
      errno = ENOTEMPTY;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      errno = EINVAL;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      errno = EPIPE;
      break;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      errno = ENOSYS;
      break;
    default:
      errno = EIO;
      break;
  }
}

HANDLE handleOf(int fd) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) errno = EBADF;
  return h;
}

int openPath(const std::string& path, int flags, int mode) {
  const std::wstring wide = toWide(path);
  // An empty wide path means the conversion failed: an EILSEQ already in errno is kept, and
  // anything else becomes ENOENT.
  if (wide.empty()) {
    if (errno != EILSEQ) errno = ENOENT;
    return -1;
  }
  return _wopen(wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
}

int descriptorFor(HANDLE h, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  // On failure the handle is closed here, so the caller never closes it; on success it belongs to
  // the descriptor.
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

bool isDiskFile(int fd) {
  const HANDLE h = handleOf(fd);
  return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
  const HANDLE h = handleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return -1;
  // A positioned ReadFile on a handle opened for plain reads moves its position: it is put back,
  // so that the descriptor's own offset stays where its owner left it. Two threads reading one
  // descriptor at once would each put back what the other moved, hence one at a time.
  static std::mutex oneAtATime;
  const std::lock_guard lock(oneAtATime);
  LARGE_INTEGER was{};
  if (!SetFilePointerEx(h, LARGE_INTEGER{}, &was, FILE_CURRENT)) {
    setErrnoFromLastError();
    return -1;
  }
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  // At most 1 GiB per call, so a larger n returns a short count: n = 3 GiB reads at most
  // 1073741824 bytes.
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
  const BOOL ok = ReadFile(h, buf, want, &got, &where);
  // The error is saved before SetFilePointerEx below, which may replace the last error.
  const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  SetFilePointerEx(h, was, nullptr, FILE_BEGIN);
  if (!ok) {
    // A read at or past the end fails with ERROR_HANDLE_EOF on a synchronous handle, and it is
    // reported as 0, the end, as pread does.
    if (error == ERROR_HANDLE_EOF) return 0;
    SetLastError(error);
    setErrnoFromLastError();
    return -1;
  }
  return static_cast<std::int64_t>(got);
}

std::optional<std::uint64_t> sizeOf(int fd) {
  const HANDLE h = handleOf(fd);
  LARGE_INTEGER size{};
  // handleOf has already set EBADF for a missing handle.
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  if (!GetFileSizeEx(h, &size)) {
    setErrnoFromLastError();
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::string randomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<std::uint8_t, 10> r{};
  // Unlikely, not secret: without random bytes one fixed name still serves one file at a time.
  if (!randomBytes(r).ok()) return "fallback";
  std::string out;
  // Each byte picks one of the 36 characters by b % 36, so ten characters give 36^10 possible
  // names.
  for (const auto b : r) out += kChars[b % 36];
  return out;
}

}  // namespace hshield::windows
