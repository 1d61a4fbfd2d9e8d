#pragma once

#include <string>
#include <string_view>

// The name stored in a container is only a suggestion: it is reduced to a plain base name that
// cannot leave the chosen folder.
namespace hshield::cli {

inline constexpr std::string_view kFallbackName = "decrypted-file";

// Keeps what follows the last "/" or "\", replaces control characters with "_", trims white
// space and caps the length at 255 bytes (keeping a short extension). When nothing usable is
// left ("", ".", ".."), `fallback` is reduced the same way, and failing that kFallbackName.
std::string safeBaseName(std::string_view stored, std::string_view fallback = {});

// The container's own name without ".hshield": the fallback above.
std::string containerStem(std::string_view containerPath);

}  // namespace hshield::cli
