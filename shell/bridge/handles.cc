#include "bridge/handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "common/media_type.h"
#include "common/paths.h"
#include "engine/container.h"
#include "engine/hex.h"
#include "engine/random.h"
#include "engine/utf8.h"

namespace hshield::bridge {
namespace {

// A name from the file system as UTF-8: each ill-formed part becomes U+FFFD.
std::string displayName(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) utf8::append(out, utf8::next(name, pos));
  return out;
}

}  // namespace

std::optional<SourceFile> openSource(const std::string& path, std::optional<std::uint64_t> size) {
  // Non-blocking, so that a FIFO cannot hold the window up; only regular files are kept.
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return std::nullopt;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (size && static_cast<std::uint64_t>(st.st_size) != *size) return std::nullopt;
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  (void)posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint only

  SourceFile file;
  file.name = displayName(baseName(path));
  file.type = mediaTypeFor(file.name);
  file.state = FileState{static_cast<std::uint64_t>(st.st_size), st.st_mtim, st.st_ctim};
  std::array<char, kSignature.size()> head{};
  file.container = pread(fd.get(), head.data(), head.size(), 0) == ssize_t(head.size()) &&
                   std::string_view(head.data(), head.size()) == kSignature;
  file.fd = std::move(fd);
  return file;
}

std::optional<std::string> Handles::newHandle() const {
  for (;;) {
    std::array<std::uint8_t, 16> bytes{};
    if (!randomBytes(bytes)) return std::nullopt;
    std::string handle = toHex(bytes);
    if (!files_.contains(handle) && !results_.contains(handle)) return handle;
  }
}

std::optional<std::string> Handles::addFile(SourceFile file) {
  auto handle = newHandle();
  if (handle) files_.emplace(*handle, std::make_shared<const SourceFile>(std::move(file)));
  return handle;
}

std::optional<std::string> Handles::addResult(std::unique_ptr<ResultFile> result) {
  auto handle = newHandle();
  if (handle) results_.emplace(*handle, std::move(result));
  return handle;
}

std::shared_ptr<const SourceFile> Handles::file(const std::string& handle) const {
  const auto it = files_.find(handle);
  return it == files_.end() ? nullptr : it->second;
}

ResultFile* Handles::result(const std::string& handle) {
  const auto it = results_.find(handle);
  return it == results_.end() ? nullptr : it->second.get();
}

}  // namespace hshield::bridge
