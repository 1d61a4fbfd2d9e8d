#include "linux/rendering_policy.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace hshield::linux_shell {

bool hardwareGlAvailable(const std::filesystem::path& driFolder, const char* libglAlwaysSoftware) {
  if (libglAlwaysSoftware != nullptr) {
    // Read as Mesa reads it.
    const std::string_view value = libglAlwaysSoftware;
    if (value == "1" || value == "true" || value == "y" || value == "yes") return false;
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(driFolder, error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// Without a GPU, Mesa runs GL on the CPU (llvmpipe). WebKit then paints the page's tiles with GL
// too, and the blurred panels make it stall for seconds at start and after resizes. Painting the
// tiles on the CPU (composited with GL as before) halves those stalls and the time typing takes.
// A GPU keeps WebKit's own choice, and so does a value the user set.
void applyRenderingPolicy() {
  if (!hardwareGlAvailable("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE"))) {
    // Only out of memory fails this, and WebKit's GL painting still works, only slower.
    (void)setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  }
}

}  // namespace hshield::linux_shell
