/*
 * Chooses the media type for a page-set path by matching the end of its base name against a fixed
 * extension table, falling back to a generic byte stream.
 */
#include "page/media_type.h"

#include <array>
#include <utility>

#include "common/paths.h"

namespace hshield::page {

std::string_view mediaTypeFor(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTypes{{
      {".html", "text/html"},
      {".css", "text/css"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain"},
  }};
  const std::string_view name = baseName(path);
  for (const auto& [extension, type] : kTypes) {
    // Matching is byte-exact and the first match wins, so "photo.JPG" finds no entry and is served
    // as application/octet-stream.
    if (name.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace hshield::page
