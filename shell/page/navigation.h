#pragma once

#include <optional>
#include <string_view>

namespace hshield::page {

enum class NavigationVerdict { kAllow, kDownload, kRefuse };

// What the web view does with a navigation to `target` by `method` ("GET", "POST", ...). The
// page is loaded once from `origin` ("scheme://host[:port]") and never replaced: after that
// (`shownPage` set) only moves within the same document are allowed, and only by GET (a POST to
// the page's own address, fragment or not, would load it again). Links to blob: and data:
// addresses are how the page saves files, so they become downloads. Everything else (other
// sites, file: URIs of dropped files, reloads, other pages of the origin, any method but GET) is
// refused.
NavigationVerdict navigationVerdict(std::string_view target, std::string_view method,
                                    std::string_view origin,
                                    std::optional<std::string_view> shownPage, bool reload);

}  // namespace hshield::page
