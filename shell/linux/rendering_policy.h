#pragma once

#include <filesystem>

// How WebKit paints: composited on the GPU where there is one, on the CPU without a compositor
// where GL is software (and where the compositor is kept by choice, its tiles painted on the CPU).
namespace hshield::linux_shell {

// Whether GL can run on a GPU: a DRM render node exists in `driFolder` (/dev/dri) and Mesa is
// not told to render on the CPU (`libglAlwaysSoftware`, the LIBGL_ALWAYS_SOFTWARE value or
// null). Without one, Mesa's GL is software (llvmpipe).
bool hardwareGlAvailable(const std::filesystem::path& driFolder, const char* libglAlwaysSoftware);

// Sets WebKit's painting through its environment, for a machine with or without a GPU that GL
// can use, leaving alone every variable already set; must run before GTK starts.
void applyRenderingPolicy(bool hardwareGl);

// The same for this machine (hardwareGlAvailable on /dev/dri and LIBGL_ALWAYS_SOFTWARE).
void applyRenderingPolicy();

}  // namespace hshield::linux_shell
