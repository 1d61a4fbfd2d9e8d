#include "downloads/destination.h"

#include <cerrno>

#include "bridge/system.h"
#include "common/files.h"
#include "downloads/file_name.h"
#include "engine/safe_name.h"

namespace hshield::downloads {

std::optional<std::filesystem::path> claimDestination(const std::filesystem::path& folder,
                                                      std::string_view suggested) {
  auto claimed =
      claimNumberedName(safeFileName(suggested), [&](const std::string& name) -> Result<bool> {
        // Exclusive creation (fails if the file exists), readable by the user only: a restored
        // file is as private as the CLI's.
        const std::string path = bridge::pathText(folder / bridge::pathFrom(name));
        const Fd fd = bridge::createExclusive(path);
        if (fd) return true;
        if (errno == EEXIST) return false;
        return systemError(path);
      });
  if (!claimed) return std::nullopt;
  return folder / bridge::pathFrom(*claimed);
}

}  // namespace hshield::downloads
