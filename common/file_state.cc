// What the file state means, the same on every system; capturing it and a file's identity are the
// system's part (posix/file_state.cc, windows/file_state.cc).
#include "common/file_state.h"

#include "common/fd.h"

namespace hshield {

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

bool sameFile(int fdA, const std::string& pathB) {
  const auto a = fileId(fdA);
  return a && a == fileId(pathB);
}

}  // namespace hshield
