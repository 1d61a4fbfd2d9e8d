#include "downloads/destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.h"
#include "downloads/file_name.h"
#include "engine/safe_name.h"

namespace hshield::downloads {

std::optional<std::filesystem::path> claimDestination(const std::filesystem::path& folder,
                                                      std::string_view suggested) {
  auto claimed =
      claimNumberedName(safeFileName(suggested), [&](const std::string& name) -> Result<bool> {
        // Exclusive creation (fails if the file exists), readable by the user only whatever the
        // umask: a restored file is as private as the CLI's.
        const Fd fd(open((folder / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd) return true;
        if (errno == EEXIST) return false;
        return systemError((folder / name).string());
      });
  if (!claimed) return std::nullopt;
  return folder / *claimed;
}

}  // namespace hshield::downloads
