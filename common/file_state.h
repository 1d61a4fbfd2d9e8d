#pragma once

#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

// What a file is and how it looked: to hold a reading to the file that was chosen, and to
// recognise a file under any of its names.
namespace hshield {

// What a file looked like at one moment. A file cut short, grown or rewritten since no longer
// compares equal: a rewrite that puts the modification time back still moves the change time,
// which only the kernel sets.
struct FileState {
  std::uint64_t size = 0;
  timespec modified{};
  timespec changed{};

  static std::optional<FileState> capture(int fd);
  bool operator==(const FileState& o) const;
};

// The endings of the messages of a file that changed while it was read.
inline constexpr const char* kGotShorter = ": the file got shorter while it was read";
inline constexpr const char* kGrew = ": the file grew while it was read";

// Nothing when `fd` still looks as `before`; else why not, as a message naming the file `name`.
std::optional<std::string> changedSince(int fd, const FileState& before, const std::string& name);

// A file's identity, to recognise it under any of its names: the device and inode on POSIX, the
// volume's serial number and the file's index on Windows (where st_ino is always 0).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> fileId(const std::string& path);
std::optional<FileId> fileId(int fd);

// True when the two name the same existing file.
bool sameFile(int fdA, const std::string& pathB);
bool sameFileByPath(const std::string& a, const std::string& b);

// True when something (a link included) has this name.
bool exists(const std::string& path);

}  // namespace hshield
