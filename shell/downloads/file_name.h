#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hshield::downloads {

// Reduces a name suggested by the page to a plain file name: no folder parts ("/" or "\"),
// no control characters, never empty, "." or "..", at most 255 bytes (the extension kept).
std::string safeBaseName(std::string_view suggested);

// "name.ext" with " (n)" put before the extension; n == 0 gives the name unchanged.
std::string numberedName(std::string_view name, std::size_t n);

}  // namespace hshield::downloads
