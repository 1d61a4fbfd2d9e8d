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

// Without a GPU, Mesa runs GL on the CPU (llvmpipe), and WebKit's GL compositor is then the
// slowest part of the start and of the page's animations: painting the page on the CPU straight
// into the window's buffer, with no compositor, shows the same pixels sooner and for less CPU
// (bench/coldstart and bench/idle measure both). Where the compositor runs anyway, its tiles are
// painted on the CPU (blurred panels made llvmpipe stall for seconds). A GPU keeps WebKit's own
// choice, and so does a value already set ("0" keeps the compositor: the WebDriver harness sets
// it, since WebKit's screenshots wait for a compositor frame).
void applyRenderingPolicy(bool hardwareGl) {
  if (hardwareGl) return;
  // Only out of memory fails these, and WebKit then paints as it would by default, only slower.
  (void)setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  (void)setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

void applyRenderingPolicy() {
  applyRenderingPolicy(hardwareGlAvailable("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE")));
}

}  // namespace hshield::linux_shell
