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
// painting the page into tiles and blending them, took 700-800 ms before the first frame showed
// (the bare window pays 450 ms of it too). Painting the page on the CPU straight into the
// window's buffer, with no compositor, shows the same pixels in about 150 ms. Should a page ever
// ask for compositing anyway, its tiles are painted on the CPU as well (blurred panels made
// llvmpipe stall for seconds). A GPU keeps WebKit's own choice, and so does a value the user set
// ("0" keeps the compositor).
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
