/*
 * Reads metadata through stat: a snapshot of size, modification and change times that shows later
 * whether a file changed, and the device and inode pair that identifies a file under any of its
 * names.
 */
#include "common/file_state.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "common/fd.h"

namespace hshield {

std::optional<FileState> FileState::capture(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FileState{static_cast<std::uint64_t>(st.st_size), st.st_mtim, st.st_ctim};
}

std::optional<FileId> fileId(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileId> fileId(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool sameFileByPath(const std::string& a, const std::string& b) {
  Fd fd(open(a.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && sameFile(fd.get(), b);
}

// lstat, so a dangling symbolic link still counts as existing.
bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace hshield
