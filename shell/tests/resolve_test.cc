/*
 * Checks resolvePagePath against a fixed path set, which it reaches only through a membership
 * predicate. It also checks percentDecode, and mediaTypeFor, which picks a media type from the
 * file extension. The table shows the trial order. The path is percent-decoded and given one
 * leading "/". One trailing "/" is dropped. The path is tried as is, then with ".html", then with
 * "/index.html". Anything unmatched falls back to "/index.html".
 */
#include "page/resolve.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "page/media_type.h"

namespace hshield::page {
namespace {

// std::less<> makes lookups transparent, so contains takes a string_view without building a
// string.
const std::set<std::string, std::less<>> kSet = {
    "/index.html", "/assets/index-CKNcXu4D.css", "/assets/index-DcQhUigZ.js",
    "/about.html", "/guide/index.html",          "/fonts/a b.woff2"};

std::string resolve(std::string_view path) {
  return resolvePagePath(path, [](std::string_view p) { return kSet.contains(p); })
      .value_or("<none>");
}

// Example: "/about/" loses its trailing "/", misses as "/about", then matches "/about.html".
TEST(ResolvePagePath, FollowsTheTrialOrder) {
  const struct {
    std::string_view request;
    std::string_view expected;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index", "/index.html"},  // ".html" trial
      {"index.html", "/index.html"},
      {"/assets/index-DcQhUigZ.js", "/assets/index-DcQhUigZ.js"},
      {"/assets/missing-123.js", "/index.html"},  // unknown script: the document
      {"/assets/index%2DCKNcXu4D.css", "/assets/index-CKNcXu4D.css"},
      {"/assets/index%2dCKNcXu4D.css", "/assets/index-CKNcXu4D.css"},
      {"/assets/index-DcQhUigZ.js/", "/assets/index-DcQhUigZ.js"},  // one trailing "/"
      {"/about/", "/about.html"},
      {"/guide", "/guide/index.html"},  // "/index.html" trial
      {"/guide/", "/guide/index.html"},
      {"/fonts/a%20b.woff2", "/fonts/a b.woff2"},
      {"//index.html", "/index.html"},    // only one leading "/" goes: "//index.html" misses
      {"/assets/%zz.js", "/index.html"},  // a broken escape stays literal
      {"/assets/index-CKNcXu4D.css%", "/index.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve(c.request), c.expected) << "request: " << c.request;
  }
}

// Since unmatched paths fall back to the document, an empty result means the document itself is
// absent.
TEST(ResolvePagePath, FailsOnlyWithoutTheDocument) {
  const auto none = resolvePagePath("/anything", [](std::string_view) { return false; });
  EXPECT_FALSE(none.has_value());
}

// Only complete %XX escapes decode. A lone "%", or "%4" at the end, stays as it is. Each escape
// yields one byte, so "%E2%82%AC" gives three raw bytes.
TEST(PercentDecode, DecodesEscapesOnly) {
  EXPECT_EQ(percentDecode("a%2Fb%41%"), "a/bA%");
  EXPECT_EQ(percentDecode("%E2%82%AC"), "\xE2\x82\xAC");
  EXPECT_EQ(percentDecode("%4"), "%4");
}

// "/html" has no dot, so it has no extension and gets the default "application/octet-stream".
TEST(MediaType, ByExtension) {
  const struct {
    std::string_view path;
    std::string_view type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-x.css", "text/css"},
      {"/assets/index-x.js", "text/javascript"},
      {"/assets/orbitron-latin-400-normal.woff2", "font/woff2"},
      {"/assets/orbitron-latin-400-normal.woff", "font/woff"},
      {"/assets/emblem.svg", "image/svg+xml"},
      {"/icon.png", "image/png"},
      {"/data.json", "application/json"},
      {"/html", "application/octet-stream"},
      {"/archive.bin", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaTypeFor(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace hshield::page
