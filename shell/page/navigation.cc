#include "page/navigation.h"

namespace hs::page {
namespace {

bool on_origin(std::string_view uri, std::string_view origin) {
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

std::string_view without_fragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

NavigationVerdict navigation_verdict(std::string_view target, std::string_view origin,
                                     std::optional<std::string_view> shown_page, bool reload) {
  if (target.starts_with("blob:") || target.starts_with("data:")) {
    return NavigationVerdict::kDownload;
  }
  if (!shown_page) {
    return on_origin(target, origin) ? NavigationVerdict::kAllow : NavigationVerdict::kRefuse;
  }
  const bool same_document = !reload && target.find('#') != std::string_view::npos &&
                             without_fragment(target) == without_fragment(*shown_page);
  return same_document ? NavigationVerdict::kAllow : NavigationVerdict::kRefuse;
}

}  // namespace hs::page
