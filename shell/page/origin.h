#pragma once

#include <string_view>

namespace hshield::page {

// The page is served under a scheme of our own; the web view answers it from the page set.
inline constexpr std::string_view kPageScheme = "helion";
inline constexpr std::string_view kPageOrigin = "helion://app";

}  // namespace hshield::page
