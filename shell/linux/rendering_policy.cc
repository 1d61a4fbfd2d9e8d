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

// Without a GPU, Mesa runs GL on the CPU (llvmpipe), and WebKit's GL compositor is the slowest
// part of the start: creating its GL contexts and compiling its shaders in software, then
// painting the page into tiles and blending them, took 650-750 ms of the first frame (the bare
// window pays 400 ms of it too). Painting the page on the CPU straight into the window's buffer,
// with no compositor, shows the same pixels in 125-170 ms, and the decorative loops then take a
// third of the CPU they took. A window driven by WebDriver keeps the compositor: WebKit's
// screenshots wait for the compositor's next frame, which never comes without one while the page
// is at rest. Where the compositor runs, its tiles are painted on the CPU (blurred panels made
// llvmpipe stall for seconds). A GPU keeps WebKit's own choice, and so does a value the user set
// ("0" keeps the compositor).
void applyRenderingPolicy(bool hardwareGl, bool drivenByWebDriver) {
  if (hardwareGl) return;
  // Only out of memory fails these, and WebKit then paints as it would by default, only slower.
  if (!drivenByWebDriver) (void)setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  (void)setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

void applyRenderingPolicy(bool drivenByWebDriver) {
  applyRenderingPolicy(hardwareGlAvailable("/dev/dri", std::getenv("LIBGL_ALWAYS_SOFTWARE")),
                       drivenByWebDriver);
}

}  // namespace hshield::linux_shell
