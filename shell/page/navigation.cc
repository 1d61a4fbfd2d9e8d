/*
 * Before a page is shown, only the origin may load; afterwards only fragment moves within the
 * shown document pass, and GET links to blob: or data: become downloads.
 */
#include "page/navigation.h"

namespace hshield::page {
namespace {

bool onOrigin(std::string_view uri, std::string_view origin) {
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

std::string_view withoutFragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

NavigationVerdict navigationVerdict(std::string_view target, std::string_view method,
                                    std::string_view origin,
                                    std::optional<std::string_view> shownPage, bool reload) {
  if (method != "GET") return NavigationVerdict::kRefuse;
  if (target.starts_with("blob:") || target.starts_with("data:")) {
    return NavigationVerdict::kDownload;
  }
  if (!shownPage) {
    return onOrigin(target, origin) ? NavigationVerdict::kAllow : NavigationVerdict::kRefuse;
  }
  // A reload, or a target without '#', would load the document again, so it is refused even at the
  // shown address.
  const bool sameDocument = !reload && target.find('#') != std::string_view::npos &&
                            withoutFragment(target) == withoutFragment(*shownPage);
  return sameDocument ? NavigationVerdict::kAllow : NavigationVerdict::kRefuse;
}

}  // namespace hshield::page
