#include "downloads/destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "downloads/file_name.h"
#include "engine/safe_name.h"

namespace hshield::downloads {
namespace {

constexpr std::size_t kMaxAttempts = 10000;

}  // namespace

std::optional<std::filesystem::path> claimDestination(const std::filesystem::path& folder,
                                                      std::string_view suggested) {
  const std::string base = safeFileName(suggested);
  for (std::size_t n = 0; n < kMaxAttempts; ++n) {
    std::filesystem::path candidate = folder / numberedName(base, n);
    // Exclusive creation (fails if the file exists), readable by the user only whatever the
    // umask: a restored file is as private as the CLI's.
    if (const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fd >= 0) {
      close(fd);
      return candidate;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace hshield::downloads
