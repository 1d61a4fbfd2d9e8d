/*
 * Maps a file name to a media type by its last extension. The base name's extension is lowercased
 * and looked up by binary search in a fixed table sorted by extension. A name without a dot, one
 * whose only dot is its first character, or an extension not in the table gives an empty string.
 */
#include "common/media_type.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/paths.h"

namespace hshield {
namespace {

// Sorted by extension, for a binary search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 62> kTypes = {{
    {"7z", "application/x-7z-compressed"},
    {"aac", "audio/aac"},
    {"avi", "video/x-msvideo"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"bz2", "application/x-bzip2"},
    {"c", "text/x-c"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"epub", "application/epub+zip"},
    {"flac", "audio/flac"},
    {"gif", "image/gif"},
    {"gz", "application/gzip"},
    {"heic", "image/heic"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"ics", "text/calendar"},
    {"jar", "application/java-archive"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"key", "application/vnd.apple.keynote"},
    {"log", "text/plain"},
    {"m4a", "audio/mp4"},
    {"md", "text/markdown"},
    {"mjs", "text/javascript"},
    {"mkv", "video/x-matroska"},
    {"mov", "video/quicktime"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"mpeg", "video/mpeg"},
    {"odp", "application/vnd.oasis.opendocument.presentation"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"oga", "audio/ogg"},
    {"ogg", "audio/ogg"},
    {"ogv", "video/ogg"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"rar", "application/vnd.rar"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"tar", "application/x-tar"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"zip", "application/zip"},
}};

// Keeps the order that the binary search below relies on: pairs compare by extension first, so an
// entry added out of place stops the build. The array's declared count must also match the
// entries.
static_assert(std::is_sorted(kTypes.begin(), kTypes.end()));

}  // namespace

std::string mediaTypeFor(std::string_view fileName) {
  fileName = baseName(fileName);
  const std::size_t dot = fileName.rfind('.');
  // "notes" (no dot) and ".profile" (its dot at 0) both give "". "archive.tar.gz" looks up "gz".
  // "file." looks up "", which matches no entry.
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(fileName.substr(dot + 1));
  // Only A to Z are lowered, whatever the locale, so "PHOTO.JPG" becomes "jpg" and finds
  // "image/jpeg".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const auto it = std::lower_bound(
      kTypes.begin(), kTypes.end(), ext,
      [](const auto& entry, const std::string& e) { return entry.first < std::string_view(e); });
  // lower_bound gives the first entry not less than the extension. It is a match only when equal,
  // so "jp" lands on "jpeg" but returns "".
  return it != kTypes.end() && it->first == ext ? std::string(it->second) : std::string();
}

}  // namespace hshield
