/*
 * Maps a request path to a page-set key: one trailing slash and one leading slash are dropped, %XX
 * escapes are decoded, and fallbacks are tried so that unknown paths still get the document.
 */
#include "page/resolve.h"

namespace hshield::page {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must exist, so a "%4" at the end stays literal.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> resolvePagePath(std::string_view requestPath,
                                           const std::function<bool(std::string_view)>& hasEntry) {
  if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
  std::string path = percentDecode(requestPath);
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";

  const std::string key = "/" + path;
  // E.g. "/about/" tries "/about", "/about.html", "/about/index.html", then "/index.html"; "/"
  // itself becomes "/index.html".
  for (const std::string& candidate :
       {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (hasEntry(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace hshield::page
