#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hshield::linux_shell {

// WebKitGTK runs every page in helper processes. When one of their programs is missing, WebKit
// aborts the whole process on the first page load, so the shell checks before it creates a view.
std::vector<std::string> missingWebHelpers(const std::filesystem::path& folder);

}  // namespace hshield::linux_shell
