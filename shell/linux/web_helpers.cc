#include "linux/web_helpers.h"

#include <unistd.h>

#include <string_view>
#include <system_error>

namespace hs::linux_shell {

std::vector<std::string> missing_web_helpers(const std::filesystem::path& folder) {
  std::vector<std::string> missing;
  for (const char* helper : {"WebKitWebProcess", "WebKitNetworkProcess"}) {
    if (access((folder / helper).c_str(), X_OK) != 0) missing.emplace_back(helper);
  }
  return missing;
}

bool hardware_gl_available(const std::filesystem::path& dri_folder,
                           const char* libgl_always_software) {
  if (libgl_always_software != nullptr) {
    // Read as Mesa reads it.
    const std::string_view value = libgl_always_software;
    if (value == "1" || value == "true" || value == "y" || value == "yes") return false;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dri_folder, error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace hs::linux_shell
