#pragma once

#include <string_view>

namespace hs::page {

// The media type served for a page-set path, chosen by its extension.
std::string_view media_type_for(std::string_view path);

}  // namespace hs::page
