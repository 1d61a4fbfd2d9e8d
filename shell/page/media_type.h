#pragma once

#include <string_view>

namespace hshield::page {

// The media type served for a page-set path, chosen by its extension.
std::string_view mediaTypeFor(std::string_view path);

}  // namespace hshield::page
