#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hshield::page {

// Decodes %XX escapes; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

// Maps a requested path of the page origin to the key of a page-set entry ("/name"), trying in
// order: the path itself, the path + ".html", the path + "/index.html", then "/index.html".
// Returns nothing only when even the document is missing from the set.
std::optional<std::string> resolvePagePath(std::string_view requestPath,
                                           const std::function<bool(std::string_view)>& hasEntry);

}  // namespace hshield::page
