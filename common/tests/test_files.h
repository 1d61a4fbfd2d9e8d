#pragma once

// The few file calls the tests make beside the file layer, on POSIX and on Windows (where the C
// runtime's descriptors are opened binary from UTF-8 paths, as the layer opens them).
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fd.h"
#include "engine/random.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "common/windows/system.h"
#else
#include <unistd.h>
#endif

namespace hshield::fixtures {

#if defined(_WIN32)
inline constexpr int kCloseOnExec = 0;  // the layer's opening never lets a child inherit
#else
inline constexpr int kCloseOnExec = O_CLOEXEC;
#endif

// Opens a UTF-8 path.
inline Fd openFile(const std::string& path, int flags, int mode = 0600) {
#if defined(_WIN32)
  return Fd(windows::openPath(path, flags, mode == 0 ? 0 : _S_IREAD | _S_IWRITE));
#else
  return Fd(::open(path.c_str(), flags | kCloseOnExec, mode));
#endif
}

// A new folder of its own in the system's temporary folder.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
  for (;;) {
    std::uint8_t r[6];
    if (!randomBytes(r).ok()) std::abort();
    std::string name = prefix;
    for (const auto b : r) name += "0123456789abcdefghijklmnopqrstuvwxyz"[b % 36];
    const auto dir = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

inline long long readAt(int fd, void* buf, std::size_t n, std::uint64_t at) {
#if defined(_WIN32)
  return windows::readAt(fd, buf, n, at);
#else
  return pread(fd, buf, n, static_cast<off_t>(at));
#endif
}

inline long long writeAt(int fd, const void* buf, std::size_t n, std::uint64_t at) {
#if defined(_WIN32)
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(at);
  where.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD done = 0;
  if (!WriteFile(windows::handleOf(fd), buf, static_cast<DWORD>(n), &done, &where)) return -1;
  return done;
#else
  return pwrite(fd, buf, n, static_cast<off_t>(at));
#endif
}

// Where the descriptor's own offset stands, and moving it.
inline long long offsetOf(int fd) {
#if defined(_WIN32)
  return _lseeki64(fd, 0, SEEK_CUR);
#else
  return lseek(fd, 0, SEEK_CUR);
#endif
}
inline long long seekTo(int fd, std::uint64_t at) {
#if defined(_WIN32)
  return _lseeki64(fd, static_cast<long long>(at), SEEK_SET);
#else
  return lseek(fd, static_cast<off_t>(at), SEEK_SET);
#endif
}

// Cuts the file at `path` to `size` bytes (or lengthens it with zeros), through a descriptor of
// its own: another's reading is not disturbed.
inline bool truncateTo(const std::string& path, std::uint64_t size) {
  Fd fd = openFile(path, O_WRONLY);
  if (!fd) return false;
#if defined(_WIN32)
  return _chsize_s(fd.get(), static_cast<long long>(size)) == 0;
#else
  return ftruncate(fd.get(), static_cast<off_t>(size)) == 0;
#endif
}

// A pipe: [0] reads, [1] writes.
inline bool makePipe(int ends[2]) {
#if defined(_WIN32)
  return _pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) == 0;
#else
  return pipe2(ends, O_CLOEXEC) == 0;
#endif
}

inline void setEnv(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}
inline void unsetEnv(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Every name in a folder, hidden ones included, sorted, in UTF-8.
inline std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::u8string name = e.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A whole file's bytes.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Makes (or replaces) a file holding `data`.
inline void writeFile(const std::filesystem::path& p, std::string_view data) {
  std::ofstream f(p, std::ios::binary);
  f << data;
}

}  // namespace hshield::fixtures
