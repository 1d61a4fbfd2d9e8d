#pragma once

#include <string>
#include <string_view>

// The file name a decryption restores is the stored name reduced by hshield::safeFileName
// (engine/safe_name.h); this is the container's own name, which encryption stores when reading
// from standard input.
namespace hshield::cli {

// The container's own name without ".hshield".
std::string containerStem(std::string_view containerPath);

}  // namespace hshield::cli
