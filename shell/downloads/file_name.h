#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A suggested name is reduced by hshield::safeFileName (engine/safe_name.h) first; this keeps the
// reduced name from replacing a file already in the folder.
namespace hshield::downloads {

// "name.ext" with " (n)" put before the extension; n == 0 gives the name unchanged.
std::string numberedName(std::string_view name, std::size_t n);

}  // namespace hshield::downloads
