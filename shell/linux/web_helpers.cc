/*
 * Returns the names of WebKit's two helper programs that this process cannot execute in `folder`;
 * an empty result means both can run.
 */
#include "linux/web_helpers.h"

#include <unistd.h>

namespace hshield::linux_shell {

std::vector<std::string> missingWebHelpers(const std::filesystem::path& folder) {
  std::vector<std::string> missing;
  for (const char* helper : {"WebKitWebProcess", "WebKitNetworkProcess"}) {
    if (access((folder / helper).c_str(), X_OK) != 0) missing.emplace_back(helper);
  }
  return missing;
}

}  // namespace hshield::linux_shell
