/*
 * Checks navigationVerdict, which sorts each navigation target into allow, refuse or download from
 * the page's origin, the method, whether a page is already shown and whether this is a reload.
 * Before anything is shown, only the origin's own URLs load. Once the page is shown, only a GET to
 * a fragment of that same document is allowed. Blob and data URLs always become downloads.
 */
#include "page/navigation.h"

#include <gtest/gtest.h>

namespace hshield::page {
namespace {

constexpr std::string_view kOrigin = "helion://app";
constexpr std::string_view kPage = "helion://app/index.html";

TEST(NavigationVerdict, KeepsThePageInPlace) {
  using V = NavigationVerdict;
  // An empty optional means no page is shown yet. These rows cover the first load, where only
  // same-origin targets pass.
  const std::optional<std::string_view> before;  // nothing shown yet
  const std::optional<std::string_view> shown = kPage;
  // The method defaults to "GET", so only the row that tests a POST has to name one.
  const struct {
    std::string_view target;
    std::optional<std::string_view> shownPage;
    bool reload;
    V expected;
    std::string_view method = "GET";
  } cases[] = {
      {"helion://app/index.html", before, false, V::kAllow},  // the first load
      {"helion://app", before, false, V::kAllow},
      {"helion://apple/index.html", before, false, V::kRefuse},  // not the same host
      {"https://example.org/", before, false, V::kRefuse},
      {"helion://app/index.html#audit", shown, false, V::kAllow},           // same document
      {"helion://app/index.html#audit", shown, false, V::kRefuse, "POST"},  // would load it again
      {"helion://app/index.html", shown, false, V::kRefuse},   // would replace the page
      {"helion://app/index.html#x", shown, true, V::kRefuse},  // reload
      {"helion://app/index.html", shown, true, V::kRefuse},
      {"helion://app/other", shown, false, V::kRefuse},
      {"helion://app/other#x", shown, false, V::kRefuse},
      {"https://example.org/#x", shown, false, V::kRefuse},
      {"file:///home/user/photo.png", shown, false, V::kRefuse},  // a file dropped outside a zone
      {"about:blank", shown, false, V::kRefuse},
      {"blob:helion://app/5b1d-42", shown, false, V::kDownload},  // how the page saves files
      {"data:text/plain,hello", shown, false, V::kDownload},
      {"blob:helion://app/5b1d-42", before, false, V::kDownload},
  };
  // Blob and data targets download even on a first load, as the last row shows.
  for (const auto& c : cases) {
    // The failure message names the row by its method, target, page state and reload flag, because
    // the table itself has no row names.
    EXPECT_EQ(navigationVerdict(c.target, c.method, kOrigin, c.shownPage, c.reload), c.expected)
        << c.method << " " << c.target << (c.shownPage ? " (page shown)" : " (first load)")
        << (c.reload ? " reload" : "");
  }
}

}  // namespace
}  // namespace hshield::page
