#include "bridge/system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "common/windows/system.h"
#include "common/windows/wide.h"

namespace hshield::bridge {

Fd openRegularFile(const std::string& path) {
  const std::wstring wide = toWide(path);
  if (wide.empty()) return Fd();
  // Shared for every use, so that holding a chosen file keeps the user from nothing: renaming,
  // deleting or rewriting it stays possible (a rewrite is then caught as a change). Opening a
  // folder fails, as it should; devices, pipes and consoles are not disk files.
  const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    windows::setErrnoFromLastError();
    return Fd();
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return Fd();
  }
  return Fd(windows::descriptorFor(h, _O_RDONLY));
}

bool readStart(int fd, std::span<char> buf) {
  return windows::readAt(fd, buf.data(), buf.size(), 0) == static_cast<std::int64_t>(buf.size());
}

Fd createExclusive(const std::string& path) {
  return Fd(windows::openPath(path, _O_WRONLY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE));
}

}  // namespace hshield::bridge
