#pragma once

#include <filesystem>

// How WebKit paints: on the GPU where there is one, its tiles on the CPU where GL is software.
namespace hs::linux_shell {

// Whether GL can run on a GPU: a DRM render node exists in `dri_folder` (/dev/dri) and Mesa is
// not told to render on the CPU (`libgl_always_software`, the LIBGL_ALWAYS_SOFTWARE value or
// null). Without one, Mesa's GL is software (llvmpipe).
bool hardware_gl_available(const std::filesystem::path& dri_folder,
                           const char* libgl_always_software);

// Sets WebKit's painting for this machine through its environment; must run before GTK starts.
void apply_rendering_policy();

}  // namespace hs::linux_shell
