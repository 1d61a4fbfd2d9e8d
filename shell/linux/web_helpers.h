#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hs::linux_shell {

// WebKitGTK runs every page in helper processes. When one of their programs is missing, WebKit
// aborts the whole process on the first page load, so the shell checks before it creates a view.
std::vector<std::string> missing_web_helpers(const std::filesystem::path& folder);

// Whether GL can run on a GPU: a DRM render node exists in `dri_folder` (/dev/dri) and Mesa is
// not told to render on the CPU (`libgl_always_software`, the LIBGL_ALWAYS_SOFTWARE value or
// null). Without one, Mesa's GL is software (llvmpipe).
bool hardware_gl_available(const std::filesystem::path& dri_folder,
                           const char* libgl_always_software);

}  // namespace hs::linux_shell
