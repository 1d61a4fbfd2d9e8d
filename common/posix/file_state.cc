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

bool FileState::operator==(const FileState& o) const {
  return size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec;
}

std::optional<std::string> changedSince(int fd, const FileState& before, const std::string& name) {
  const auto now = FileState::capture(fd);
  if (!now) return systemError(name).message;
  if (now->size < before.size) return name + kGotShorter;
  if (now->size > before.size) return name + kGrew;
  if (!(*now == before)) return name + ": the file was rewritten while it was read";
  return std::nullopt;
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

bool sameFile(int fdA, const std::string& pathB) {
  const auto a = fileId(fdA);
  return a && a == fileId(pathB);
}

bool sameFileByPath(const std::string& a, const std::string& b) {
  Fd fd(open(a.c_str(), O_RDONLY | O_CLOEXEC));
  return fd && sameFile(fd.get(), b);
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace hshield
