#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace hshield::downloads {

// Claims a new, empty file in `folder` for a download the page suggested as `suggested`: its
// safe base name, or the first free "name (n).ext". The file is created exclusively, so an
// existing file is never replaced, even by two downloads racing for the same name. The file is
// 0600 (the user's only), whatever the umask.
// Returns nothing when the folder cannot take a new file.
std::optional<std::filesystem::path> claimDestination(const std::filesystem::path& folder,
                                                      std::string_view suggested);

}  // namespace hshield::downloads
