#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/fd.h"

// The few calls on files the bridge and the downloads make beside the common file layer, one
// implementation per system (posix/, windows/); paths are UTF-8 on both.
namespace hshield::bridge {

// A path as UTF-8 text, and back. (On Windows the narrow strings of std::filesystem are in the
// ANSI code page, which cannot name every file.)
inline std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
inline std::filesystem::path pathFrom(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The regular file at `path`, opened for reading without waiting on it (a FIFO with no writer
// would hold the window up); an invalid Fd for anything else, or a file that cannot be read.
Fd openRegularFile(const std::string& path);

// Reads `buf.size()` bytes from the file's start without moving its position; false when the
// file is shorter or cannot be read.
bool readStart(int fd, std::span<char> buf);

// Creates `path` as a new empty file that only its user may read and write (mode 0600 whatever
// the umask on POSIX; on Windows it takes its folder's permissions, which keep a user's Downloads
// to that user). Never opens an existing file: then an invalid Fd with errno EEXIST.
Fd createExclusive(const std::string& path);

}  // namespace hshield::bridge
