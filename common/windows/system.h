#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the Windows implementation of the file layer shares: its descriptors are the C runtime's
// (so that the interface keeps its int descriptors), reaching the system's handle where a call
// needs one, and its errors are told through errno as on POSIX, so that messages read the same.
namespace hshield::windows {

// Sets errno from GetLastError(): the nearest POSIX error, so strerror() describes it.
void setErrnoFromLastError();

// The system handle behind a descriptor (INVALID_HANDLE_VALUE, errno EBADF, when there is none).
HANDLE handleOf(int fd);

// Opens a UTF-8 path with _wopen, always binary and never inherited by a child; -1 with errno set.
int openPath(const std::string& path, int flags, int mode = 0);

// A descriptor for `h` (closed when the descriptor is), or -1 with errno set and `h` closed.
int descriptorFor(HANDLE h, int flags);

// True for a file on a disk (not a pipe, console or device).
bool isDiskFile(int fd);

// Reads up to `n` bytes at `at` without moving the descriptor's position: -1 with errno set, 0 at
// the end.
std::int64_t readAt(int fd, void* buf, std::size_t n, std::uint64_t at);

// The file's size, or nothing with errno set.
std::optional<std::uint64_t> sizeOf(int fd);

// A name unlikely to be taken, for files created exclusively (a taken name is tried again).
std::string randomSuffix();

}  // namespace hshield::windows
