#pragma once

#include <filesystem>

// How WebKit paints: on the GPU where there is one, its tiles on the CPU where GL is software.
namespace hshield::linux_shell {

// Whether GL can run on a GPU: a DRM render node exists in `driFolder` (/dev/dri) and Mesa is
// not told to render on the CPU (`libglAlwaysSoftware`, the LIBGL_ALWAYS_SOFTWARE value or
// null). Without one, Mesa's GL is software (llvmpipe).
bool hardwareGlAvailable(const std::filesystem::path& driFolder, const char* libglAlwaysSoftware);

// Sets WebKit's painting for this machine through its environment; must run before GTK starts.
void applyRenderingPolicy();

}  // namespace hshield::linux_shell
