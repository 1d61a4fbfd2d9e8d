#pragma once

#include <string>
#include <string_view>

namespace hshield {

// The media type of a file from its extension (case-insensitive), or "" when the extension is
// unknown or missing, in which case the container stores "application/octet-stream".
std::string mediaTypeFor(std::string_view fileName);

}  // namespace hshield
