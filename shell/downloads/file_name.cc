#include "downloads/file_name.h"

#include "engine/safe_name.h"

namespace hshield::downloads {
namespace {

constexpr std::size_t kMaxNameBytes = kMaxFileNameBytes;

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

}  // namespace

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
