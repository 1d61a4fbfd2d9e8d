#include "downloads/file_name.h"

#include "engine/safe_name.h"

namespace hshield::downloads {
namespace {

// How many numbered names are tried before the folder counts as full of this name.
constexpr std::size_t kMaxNumberedNames = 10000;

// Position of the extension's dot, or npos; a leading dot (".profile") starts no extension.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::string numberedName(std::string_view name, std::size_t n) {
  if (n == 0) return std::string(name);
  const std::string suffix = " (" + std::to_string(n) + ")";
  std::size_t dot = extensionStart(name);
  if (dot != std::string_view::npos && name.size() - dot + suffix.size() >= kMaxFileNameBytes / 2) {
    dot = std::string_view::npos;  // an absurdly long extension is treated as part of the stem
  }
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return std::string(cutAtCharacter(stem, kMaxFileNameBytes - suffix.size() - ext.size())) +
         suffix + std::string(ext);
}

Result<std::string> claimNumberedName(std::string_view name, const ClaimName& claim) {
  for (std::size_t n = 0; n < kMaxNumberedNames; ++n) {
    std::string candidate = numberedName(name, n);
    auto claimed = claim(candidate);
    if (!claimed) return std::move(claimed).takeError();
    if (*claimed) return candidate;
  }
  return makeError("no free name for " + std::string(name));
}

}  // namespace hshield::downloads
