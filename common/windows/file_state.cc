/*
 * Gives a descriptor's or a path's identity and state through Windows calls, in the shapes the
 * file layer uses on POSIX. A FileState holds size, last write time and change time, and a FileId
 * holds the volume serial number and the 64-bit file index. Failures set errno from the system's
 * error, and an invalid descriptor yields nothing.
 */
#include "common/file_state.h"

#include "common/fd.h"
#include "common/windows/system.h"
#include "common/windows/wide.h"

namespace hshield {
namespace {

// FILETIME counts 100 ns from 1601; timespec counts from 1970.
timespec toTimespec(const LARGE_INTEGER& t) {
  constexpr std::int64_t kFrom1601 = 116444736000000000LL;
  const std::int64_t since1970 = t.QuadPart - kFrom1601;
  std::int64_t seconds = since1970 / 10000000;
  std::int64_t rest = since1970 % 10000000;
  // Division truncates toward zero, so a time before the epoch leaves a negative remainder, which
  // is borrowed into the seconds to keep tv_nsec in 0..999999999. For example, since1970 = -5
  // gives seconds 0 and rest -5, which become seconds -1, rest 9999995 and tv_nsec 999999500.
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  timespec out{};
  out.tv_sec = static_cast<decltype(out.tv_sec)>(seconds);
  out.tv_nsec = static_cast<long>(rest * 100);
  return out;
}

std::optional<FileId> idOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    windows::setErrnoFromLastError();
    return std::nullopt;
  }
  // The index halves join into one 64-bit number: high 1 and low 2 give 4294967298.
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileState> FileState::capture(int fd) {
  const HANDLE h = windows::handleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  // A pipe or a console has no size or times to hold a reading to.
  if (GetFileType(h) != FILE_TYPE_DISK) return FileState{};
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
      !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
    windows::setErrnoFromLastError();
    return std::nullopt;
  }
  return FileState{static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                   toTimespec(basic.LastWriteTime), toTimespec(basic.ChangeTime)};
}

std::optional<FileId> fileId(const std::string& path) {
  const std::wstring wide = toWide(path);
  if (wide.empty()) return std::nullopt;
  // Folders too (backup semantics), following links as stat() does.
  const HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    windows::setErrnoFromLastError();
    return std::nullopt;
  }
  // The handle is closed whether or not the identity was read, and idOf has already set errno on
  // failure.
  auto id = idOf(h);
  CloseHandle(h);
  return id;
}

std::optional<FileId> fileId(int fd) {
  const HANDLE h = windows::handleOf(fd);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  return idOf(h);
}

bool sameFileByPath(const std::string& a, const std::string& b) {
  const auto idA = fileId(a);
  // A path that cannot be opened never matches, even when both paths fail.
  return idA && idA == fileId(b);
}

bool exists(const std::string& path) {
  const std::wstring wide = toWide(path);
  // The attributes of a link itself, not of what it points to.
  return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace hshield
