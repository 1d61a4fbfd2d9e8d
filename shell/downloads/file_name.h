#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hs::downloads {

// Reduces a name suggested by the page to a plain file name: no folder parts ("/" or "\"),
// no control characters, never empty, "." or "..", at most 255 bytes (the extension kept).
std::string safe_base_name(std::string_view suggested);

// "name.ext" with " (n)" put before the extension; n == 0 gives the name unchanged.
std::string numbered_name(std::string_view name, std::size_t n);

}  // namespace hs::downloads
