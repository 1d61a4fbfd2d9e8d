#include "downloads/file_name.h"

namespace hshield::downloads {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kFallbackName = "download";

// Position of the extension's dot, or npos; a leading dot (".profile") starts no extension.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // A sequence is at most 4 bytes long: step back over at most 3 continuation bytes, so bytes
  // that are not UTF-8 at all are cut at the limit rather than down to nothing.
  std::size_t end = limit;
  while (end > 0 && limit - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

std::string fitLength(std::string_view name, std::size_t limit) {
  if (name.size() <= limit) return std::string(name);
  const std::size_t dot = extensionStart(name);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  if (ext.size() >= limit / 2) return std::string(utf8Prefix(name, limit));
  return std::string(utf8Prefix(name.substr(0, dot), limit - ext.size())) + std::string(ext);
}

}  // namespace

std::string safeBaseName(std::string_view suggested) {
  const std::size_t cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);

  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) name.push_back(c);
  }
  // Surrounding blanks make names that are hard to see and to type.
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);

  name = fitLength(name, kMaxNameBytes);
  if (name.empty() || name == "." || name == "..") return std::string(kFallbackName);
  return name;
}

std::string numberedName(std::string_view name, std::size_t n) {
  if (n == 0) return std::string(name);
  const std::string suffix = " (" + std::to_string(n) + ")";
  std::size_t dot = extensionStart(name);
  if (dot != std::string_view::npos && name.size() - dot + suffix.size() >= kMaxNameBytes / 2) {
    dot = std::string_view::npos;  // an absurdly long extension is treated as part of the stem
  }
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return std::string(utf8Prefix(stem, kMaxNameBytes - suffix.size() - ext.size())) + suffix +
         std::string(ext);
}

}  // namespace hshield::downloads
