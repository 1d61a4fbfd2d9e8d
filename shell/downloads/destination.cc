#include "downloads/destination.h"

#include <cerrno>
#include <cstdio>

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
    // "x": fail if the file exists (exclusive creation).
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(file);
      return candidate;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace hshield::downloads
